#pragma once
// The filter row's in-memory filter over a million rows against SQLite counting the same WHERE.
// Returns false when a ratio misses its goal.
bool RunGridFilterBench();
