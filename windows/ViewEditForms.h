#pragma once
// Binds, prepares, places and shows the edit forms that data views open (their ViewEditFormOps): a
// data-entry form gets the view's ident, event stub, table and open-document slot; a dialog runs
// modally, any other form is modal until it hides or is freed. Called at start-up.
void InstallViewEditForms();
