#pragma once
// Input sent through the X server's XTEST extension, as the mouse sends it,
// and a look at the events the server sent the program. Kept apart from the
// toolkit's headers: Xlib's Screen type and the toolkit's Screen object share
// a name.

// Moves the pointer to a point of the screen and clicks the left button
// there Times times; the requests reach the server together, which has
// handled them when this returns.
void SendClicksToServer(int X, int Y, int Times);

// Whether an exposure of the program's own windows waits to be handled,
// once all the X server has sent so far has been read; it stays where it is.
bool AnExposureWaits();
