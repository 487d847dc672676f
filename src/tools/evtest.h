// The evaluation symmetry test ("evtest").
#pragma once

// Scores every position of the file in four orientations and reports those
// whose scores differ.
void EVTest(const char* filename);
