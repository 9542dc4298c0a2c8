#pragma once
// Registers the design tool with the data-entry forms, so that stored designs are applied when a
// form opens.
void InstallDesigner();
