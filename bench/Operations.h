#pragma once
// The measured operations of the program on a generated document.

#include "bench/DocumentGenerator.h"
#include "bench/Report.h"
#include "bench/Timing.h"

inline constexpr double LinearTarget = 1.5; // growth of the time per node

// Load, save, whole-tree copy, tree search and the subtree exports; each row
// names its baseline and its target.
void MeasureDocumentOperations(const GeneratedDocument& Doc, const TimingPlan& Plan,
                               SizeResult& Result);

// The main window's BuildTreeView of the loaded document (needs a display,
// the application object and a home folder of the benchmark's own).
void MeasureTreeView(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& Result);

// From creating the main window with the document given as on the command line
// until it shows the tree, against load plus BuildTreeView (measured before).
void MeasureStartup(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& Result);

// The interactive commands through the main window (see Commands.cpp).
void MeasureCommands(const GeneratedDocument& Doc, const TimingPlan& Plan, SizeResult& Result);

// Expand all and collapse all of a document that is one chain of Levels nodes,
// written into Dir, through the main window.
SizeResult MeasureDeepDocument(const std::string& Dir, std::uint64_t Levels,
                               const TimingPlan& Plan);

// Peak resident memory of a load, measured in a fresh child process so that the
// sizes measured before do not count.
MemoryResult MeasureLoadMemory(const std::string& FileName);
// The child's side: loads FileName and prints what MeasureLoadMemory reads.
int ReportLoadMemory(const std::string& FileName);
