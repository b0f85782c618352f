#pragma once
// Input sent through the X server's XTEST extension, as the mouse sends it.
// Kept apart from the toolkit's headers: Xlib's Screen type and the
// toolkit's Screen object share a name.

// Moves the pointer to a point of the screen and clicks the left button
// there Times times; the requests reach the server together, which has
// handled them when this returns.
void SendClicksToServer(int X, int Y, int Times);
