#pragma once
// Fills the hooks through which lower layers reach the data grid and the list dialog.
void InstallGrid();
