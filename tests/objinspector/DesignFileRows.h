#pragma once
// What a session of the designer leaves behind: the test form's design files, their rows by control
// name, and the controls a user added on a live form.
#include "DesignCnst.h"
#include "Globals.h"
#include "NamedProperty.h"
#include "VexlEditFormDesign.h"

#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

inline QString generalFile() { return ConfigFolder + QStringLiteral("FrmDesignProba_All.fds"); }
inline QString firmFile() { return ConfigFolder + QStringLiteral("FrmDesignProba_ALFA.fds"); }

// A design file's rows by control name: each field by its name.
using DesignRows = std::map<QString, std::map<QString, QString>>;
inline DesignRows rowsOf(const QString &path)
{
    DesignRows rows;
    TVexlMemTable t;
    QString why;
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << path.toStdString() << " is missing";
        return rows;
    }
    EXPECT_TRUE(LoadDesignFile(path, t, &why)) << why.toStdString();
    for (t.First(); !t.Eof(); t.Next())
        for (int i = 0; i < t.FieldCount(); ++i)
            rows[t.Fields(dfName)->AsString()][t.Fields(i)->FieldName()] = t.Fields(i)->AsString();
    return rows;
}

// The one control of a class a user added on a live form (a control the user added carries "New").
template <class W>
W *addedOn(QWidget *form)
{
    for (W *w : form->findChildren<W *>())
        if (HelpKeywordOf(w) == QLatin1String("New"))
            return w;
    return nullptr;
}
