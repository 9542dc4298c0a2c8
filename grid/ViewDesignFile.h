#pragma once
// The view design file: what a user added to one data view (left joins, extra columns with their
// titles, one filter), in five tagged blocks of ready SQL. The view-columns designer writes it and
// reads it back; the view definition reads it through TVexlDBDataViewInfo::LoadSQLConfig.
#include <QString>
#include <QStringList>
#include <QVector>

struct TViewJoinRow {
    QString Alias;
    QString TableName;
    QString JoinCond;
    QString SQL;
    bool operator==(const TViewJoinRow &o) const
    {
        return Alias == o.Alias && TableName == o.TableName && JoinCond == o.JoinCond && SQL == o.SQL;
    }
};

struct TViewColRow {
    QString coloana; // the expression
    QString Alias;
    QString Display;
    bool operator==(const TViewColRow &o) const
    {
        return coloana == o.coloana && Alias == o.Alias && Display == o.Display;
    }
};

struct TViewDesign {
    QVector<TViewJoinRow> Joins;
    QVector<TViewColRow> Cols;
    QString Filtru;
};

// ConfigFolder + save name + "_Design", and "_" + the current firm unless the view is a custom form's.
QString ViewDesignFilePath(const QString &saveName, bool customForm);

// The five block lines, in the order readers rely on (the columns block before its longer namesakes).
QStringList BuildViewDesignLines(const TViewDesign &design);
// Writes the lines as UTF-8 without a byte-order mark, each ended by CR LF; the old file is replaced
// only once the new one is complete. Raises VexlException when it cannot be written.
void WriteViewDesignFile(const QString &fileName, const TViewDesign &design);

// A text file loaded as a list of lines: CR, LF or CR LF end a line; the lines come back joined by
// CR LF. False when the file is missing or unreadable.
bool LoadViewDesignText(const QString &fileName, QString &text);
// The text a reader loads from the file that this design writes.
QString ViewDesignLoadedText(const TViewDesign &design);
// The designer's reading of a loaded text into its rows.
TViewDesign ParseViewDesignText(QString text);
// Reads a design file for the designer; False (and an empty design) when it is missing or empty.
bool ReadViewDesignFile(const QString &fileName, TViewDesign &design);
