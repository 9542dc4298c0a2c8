#include "VexlGlobalException.h"

#include "Driver.h"
#include "Globals.h"
#include "VexlException.h"
#include "MessageDialog.h"
#include "VexlSqlConnection.h"

bool DocumentPostInProgress = false;

namespace {
// The tags that the original data-access layer put before server texts; texts from elsewhere
// may still carry them.
QString stripTags(QString m)
{
    for (const char *tag : {"[FireDAC]", "[Phys]", "[Ora] "}) {
        const int p = m.indexOf(QLatin1String(tag));
        if (p >= 0)
            m.remove(p, int(qstrlen(tag)));
    }
    return m;
}

QString messageOf(const std::exception &e)
{
    if (const auto *v = dynamic_cast<const VexlException *>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}
} // namespace

TVexlGlobalException *TVexlGlobalException::Instance()
{
    static TVexlGlobalException handler;
    return &handler;
}

QString TVexlGlobalException::BuildText(const std::exception &e)
{
    const QString received = messageOf(e);
    const auto *de = dynamic_cast<const TDriverError *>(&e);
    if (!de || de->OraCode == 0)
        return received;
    // Oracle: the number the client reported decides, never the look of the text.
    const QString shortened = stripTags(received);
    QString text = shortened;
    if (text.left(4).compare(QLatin1String("ORA-"), Qt::CaseInsensitive) == 0) {
        const int colon = text.indexOf(QLatin1Char(':'));
        text = colon >= 0 ? text.mid(colon + 1) : text.mid(4);
    }
    QString result = QStringLiteral("Oracle Error: %1 - %2").arg(de->OraCode).arg(text);
    if (de->OraCode == 54) {
        result = DocumentPostInProgress ? DbText("mlAceastaSalvareIncearcaSaActualizezeDocumenteBlocate")
                                        : DbText("mlAceastaInregistrareEsteBlocataSiNuPoateFiEditata");
        DocumentPostInProgress = false;
    } else if (de->OraCode == 20999) {
        // Server code raises its message for the user between two "|".
        QString m = shortened;
        const int first = m.indexOf(QLatin1Char('|'));
        if (first >= 0) {
            m.remove(0, first + 2);
            const int next = m.indexOf(QLatin1Char('|'));
            if (next >= 0)
                m.truncate(next);
            result = m;
        }
    }
    return result;
}

QString TVexlGlobalException::TranslateText(const std::exception &e, const QString &built)
{
    const auto *de = dynamic_cast<const TDriverError *>(&e);
    if (!de)
        return built;
    // Only a delete (or key update) that still has referencing rows is the user's "references"
    // case; a row inserted with a missing parent is shown as the server says it.
    if (de->SqlState == QLatin1String("23503") && built.contains(QLatin1String("update or delete"), Qt::CaseInsensitive)) {
        QString out = DbText("mlExistaReferinteInBazaDeDateLaAceastaInregistrare");
        if (de->ConstraintName.startsWith(QLatin1String("fk_"), Qt::CaseInsensitive))
            out += QStringLiteral("\r(") + de->ConstraintName.toUpper() + QLatin1Char(')');
        return out;
    }
    switch (de->OraCode) {
    case 2292: {
        QString out = DbText("mlExistaReferinteInBazaDeDateLaAceastaInregistrare");
        const int open = built.indexOf(QLatin1Char('('));
        const int close = open >= 0 ? built.indexOf(QLatin1Char(')'), open) : -1;
        if (open >= 0 && close > open)
            out += QStringLiteral("\r") + built.mid(open, close - open + 1);
        return out;
    }
    case 60: return DbText("mlAAparutUnConflictCuOAltaTranzactie");
    case 20200: return DbText("mlExistaVoucherGeneratNuSePoateStergeDocumentul");
    default: return built;
    }
}

QString TVexlGlobalException::MessageFor(const std::exception &e)
{
    QString text = BuildText(e);
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return TranslateText(e, text);
}

void TVexlGlobalException::OnException(QObject *, const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return; // a silent abort: whoever stopped the step has already told the user
    try {
        FExcept = &e;
        FMessage = MessageFor(e);
        MessageDialog(FMessage, DbText("mlEroare"), mtError, btn(mbOK), mbOK, 0);
    } catch (...) {
        // the last resort never fails
    }
    FExcept = nullptr;
}

void TVexlGlobalException::HandleCurrentException(QObject *sender)
{
    try {
        throw;
    } catch (const std::exception &e) {
        OnException(sender, e);
    } catch (...) {
        const VexlException unknown(QStringLiteral("Eroare necunoscuta"));
        OnException(sender, unknown);
    }
}

bool RunGuarded(const std::function<void()> &step, QObject *sender)
{
    try {
        step();
        return true;
    } catch (...) {
        TVexlGlobalException::Instance()->HandleCurrentException(sender);
        return false;
    }
}
