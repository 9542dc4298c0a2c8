#pragma once
// The filter row's in-memory filter over a million rows against a QSortFilterProxyModel over the same
// rows in typed vectors and against SQLite counting the same WHERE, each in fresh processes taking
// turns. Returns false when a ratio misses its goal.
#include <string>

bool RunGridFilterBench(const std::string &self);
// The child side of it: arguments side ("grid", "proxy", "sqlite") and case number.
int RunGridFilterChild(int argc, char **argv);
