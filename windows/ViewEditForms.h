#pragma once
// Places and shows the edit forms that data views open (their ViewEditFormOps Place and Show): a
// dialog runs modally, any other form is modal until it hides or is freed. Called at start-up.
void InstallViewEditForms();
