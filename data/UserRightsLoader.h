#pragma once
// Reads the rights of a user from the server: a query over the group's functions on PostgreSQL,
// the package procedure on Oracle. The host installs it once it has a main connection.
#include "TableFile.h"

#include <QString>

class TVexlDataSet;

// The PostgreSQL statement, one column or clause per line.
QString UserRightsSql(int userCode);
// The Oracle procedure that answers the rights rows.
QString UserRightsProcName();

// Fills UserRightsTable from the server through MainConnection; failures reach the caller.
void LoadUserRightsFromServer(int userCode);
// Makes LoadUserRightsFromServer the loader of the rights checks.
void InstallUserRightsLoader();
// Copies an open data set's fields and rows into UserRightsTable.
void FillRightsTable(TVexlDataSet &Source);
// The fields and rows of an open data set, in field order.
TableFileData DataSetToTable(TVexlDataSet &source);
