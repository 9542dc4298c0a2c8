#pragma once
// The filter row's in-memory filter over a million rows against a QSortFilterProxyModel over the same
// rows in typed vectors and against SQLite counting the same WHERE, each in fresh processes taking
// turns. Returns false when a ratio misses its goal; sound turns false when the sides kept different
// rows (a broken run, in the short mode too).
#include <string>

bool RunGridFilterBench(const std::string &self, bool &sound);
// The child side of it: arguments side ("grid", "proxy", "sqlite") and case number.
int RunGridFilterChild(int argc, char **argv);
