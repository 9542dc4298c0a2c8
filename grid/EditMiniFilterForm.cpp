/*
 * Lets the user build one filter condition as text, from an operator, one or two values and a null
 * choice. The data type must be set before the window is shown, because showing it fills the
 * operator list; the chosen row then decides which edits are visible. Closing goes through done,
 * which composes Rezultat, and the event filter on the list and the edits makes the whole window
 * usable from the keyboard. OpenFilterCellEditor wraps all this for a cell of the filter row and
 * returns the text.
 */
#include "EditMiniFilterForm.h"
#include "DesignMarks.h"

#include "FilterCondition.h"
#include "VexlButtons.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Indexed by data type, then by operator row; each pair is the GridText key and its default text.
// The row order is shared with m_lines and with the op numbers in ComposeText, so a change here
// must be made there too. Null pairs fill up the shorter types and are skipped when the list is
// built.
const char *const kOperators[4][5][2] = {
    {{"mlContineTextul", "..contine textul"}, {"mlIncepeCuTextul", "..incepe cu textul"},
     {"mlNuContineTextul", "..nu contine textul"}, {nullptr, nullptr}, {nullptr, nullptr}},
    {{"mlEgalCu", "..egal cu"}, {"mlDiferitDe", "..diferit de"}, {"mlMaiMareSauEgalCu", "..mai mare sau egal cu"},
     {"mlMaiMicSauEgalCu", "..mai mic sau egal cu"}, {"mlInIntervalul", "..in intervalul"}},
    {{"mlEgalaCu", "..egala cu"}, {"mlDiferitaDe", "..diferita de"}, {"mlIncepandCu", "..incepand cu"},
     {"mlTerminandCu", "..terminand cu"}, {"mlInIntervalul", "..in intervalul"}},
    {{"mlCuValoareaDa", "..cu valoarea DA"}, {"mlCuValoareaNu", "..cu valoarea NU"}, {nullptr, nullptr},
     {nullptr, nullptr}, {nullptr, nullptr}},
};
} // namespace

TEditMiniFilterForm::TEditMiniFilterForm(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("EditMiniFilterForm"));
    SetCaption(GridText("mlCautInregistrari", "Caut inregistrari care au :"));
    m_body = new QWidget(this);
    auto *lay = new QVBoxLayout(m_body);
    lay->setContentsMargins(5, 5, 5, 5);
    auto *top = new QHBoxLayout;
    PDisplayName = new QWidget(m_body);
    PDisplayName->setObjectName(QStringLiteral("PDisplayName"));
    auto *pl = new QHBoxLayout(PDisplayName);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(PDisplayName);
    m_nameLabel = name;
    pl->addWidget(name, 1);
    auto *ok = new TVexlTouchButton(PDisplayName, mkOK);
    ok->setObjectName(QStringLiteral("BOK"));
    ok->SetModalResult(1);
    ok->SetCaptionVisible(false);
    auto *cancel = new TVexlTouchButton(PDisplayName, mkExit);
    cancel->setObjectName(QStringLiteral("BCancel"));
    cancel->SetModalResult(2);
    cancel->SetCaptionVisible(false);
    connect(ok, &QAbstractButton::clicked, this, [this] { done(1); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { done(2); });
    pl->addWidget(ok);
    pl->addWidget(cancel);
    top->addWidget(PDisplayName);
    lay->addLayout(top);
    lay->addWidget(new QLabel(QStringLiteral("..doar inregistrarile"), m_body));
    auto *mid = new QHBoxLayout;
    Pozitie = new TVexlActiveListBox(m_body);
    Pozitie->setObjectName(QStringLiteral("Pozitie"));
    Pozitie->setMinimumWidth(170);
    mid->addWidget(Pozitie);
    auto *edits = new QVBoxLayout;
    const char *names[] = {"EEgal", "EDiferit", "EMaiMare", "EMaiMic", "EStart", "EEnd"};
    // Tag 1 marks the single-value edits, from which the Left key returns to the operator list;
    // the two range edits have their own Left and Right handling.
    const int tags[] = {1, 1, 1, 1, 0, 2};
    TVexlActiveEdit **targets[] = {&EEgal, &EDiferit, &EMaiMare, &EMaiMic, &EStart, &EEnd};
    for (int i = 0; i < 6; ++i) {
        auto *e = new TVexlActiveEdit(m_body);
        e->setObjectName(QString::fromLatin1(names[i]));
        e->SetTag(tags[i]);
        e->installEventFilter(this);
        edits->addWidget(e);
        *targets[i] = e;
    }
    // The edit for each operator row, whatever the edit's name: row 2 uses EMaiMare also for the
    // text type. EEnd is left out because it only accompanies EStart on row 4.
    m_lines[0] = EEgal;
    m_lines[1] = EDiferit;
    m_lines[2] = EMaiMare;
    m_lines[3] = EMaiMic;
    m_lines[4] = EStart;
    mid->addLayout(edits);
    lay->addLayout(mid);
    auto *box = new QGroupBox(m_body);
    box->setObjectName(QStringLiteral("rgFiltruNull"));
    auto *bl = new QHBoxLayout(box);
    RbNull = new QRadioButton(QStringLiteral("null"), box);
    RbNotNull = new QRadioButton(QStringLiteral("not null"), box);
    // With this default, OK on an empty value gives "!?", while a typed value is returned without
    // any null part.
    RbNotNull->setChecked(true);
    bl->addWidget(RbNull);
    bl->addWidget(RbNotNull);
    lay->addWidget(box);
    resize(420, 260);
    Pozitie->installEventFilter(this);
    connect(Pozitie, &QListWidget::currentRowChanged, this, [this] { OperatorChanged(); });
}

void TEditMiniFilterForm::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    m_body->setGeometry(ClientArea());
}

void TEditMiniFilterForm::SetDataType(int kind)
{
    // Only stored; the operator list follows at the next show.
    FDataType = kind;
}

void TEditMiniFilterForm::SetDisplayName(const QString &caption)
{
    m_nameLabel->setText(QStringLiteral("  ") + caption);
}

void TEditMiniFilterForm::showEvent(QShowEvent *event)
{
    TVexlTitleForm::showEvent(event);
    // Clearing and refilling would otherwise call OperatorChanged for passing states; it is called
    // once below, when the list is complete.
    Pozitie->blockSignals(true);
    Pozitie->clear();
    if (FDataType >= 0 && FDataType <= 3)
        for (const auto &op : kOperators[FDataType])
            if (op[0]) {
                auto *item = new QListWidgetItem(QStringLiteral(" ") + GridText(op[0], op[1]) + QStringLiteral(" "), Pozitie);
                item->setSizeHint(QSize(0, OperatorHeight));
            }
    // For a type outside 0 to 3 the list is empty, the current row stays -1 and no edit is shown.
    Pozitie->setCurrentRow(0);
    Pozitie->blockSignals(false);
    OperatorChanged();
    // Type 3 is chosen by the operator alone and has no edit to focus.
    if (FDataType == 3)
        Pozitie->setFocus();
    else if (m_lines[0])
        m_lines[0]->setFocus();
}

void TEditMiniFilterForm::OperatorChanged()
{
    // All are hidden first, so only the edits of the current row can remain. Their text is kept,
    // and coming back to an operator shows what was typed for it.
    for (TVexlActiveEdit *e : {EEgal, EDiferit, EMaiMare, EMaiMic, EStart, EEnd})
        e->hide();
    const int op = Pozitie->currentRow();
    if (FDataType == 3 || op < 0 || op > 4)
        return;
    m_lines[op]->show();
    if (op == 4)
        EEnd->show();
}

// Joins the parts into filter text. Type 1, row 0, value 5 gives "=5"; row 2 puts the range
// separator after the value and row 3 before it. A range with an empty end therefore reads the
// same as row 2. nullChoice is 0 for null, 1 for not null, anything else for none.
QString TEditMiniFilterForm::ComposeText(int kind, int op, const QString &v, const QString &e, int nullChoice)
{
    const QString r(FilterRangeSeparator);
    const QString nullPart = nullChoice == 0 ? QStringLiteral("?") : (nullChoice == 1 ? QStringLiteral("!?") : QString());
    // Without a value the null choice is the whole result. Type 3 goes on, since its text comes
    // from the row and not from a value.
    if (kind != 3 && v.isEmpty())
        return nullPart;
    QString text;
    switch (kind) {
    case 0: text = op == 0 ? v : op == 1 ? v + r : op == 2 ? QStringLiteral("!") + v : QString(); break;
    case 1:
        text = op == 0 ? QStringLiteral("=") + v
             : op == 1 ? QStringLiteral("!=") + v
             : op == 2 ? v + r
             : op == 3 ? r + v
             : op == 4 ? v + r + e
                       : QString();
        break;
    case 2:
        text = op == 0 ? v : op == 1 ? QStringLiteral("!") + v : op == 2 ? v + r : op == 3 ? r + v : op == 4 ? v + r + e : QString();
        break;
    case 3: text = op == 0 ? QStringLiteral("d") : op == 1 ? QStringLiteral("n") : QString(); break;
    default: break;
    }
    // Null is added to the condition as an alternative in front, as in "?;=5"; not null adds
    // nothing once there is a value.
    return nullChoice == 0 ? QStringLiteral("?;") + text : text;
}

void TEditMiniFilterForm::Compose(bool ok)
{
    // Cleared before the test, so a cancelled window never leaves an earlier result behind.
    Rezultat.clear();
    const int op = Pozitie->currentRow();
    // The list may have no current row (-1), which must not index m_lines.
    const QString v = (op >= 0 && op <= 4) ? m_lines[op]->text() : QString();
    if (!ok)
        return;
    const int nullChoice = RbNull->isChecked() ? 0 : (RbNotNull->isChecked() ? 1 : -1);
    Rezultat = ComposeText(FDataType, op, v, EEnd->text(), nullChoice);
}

void TEditMiniFilterForm::done(int result)
{
    // Composed before the base class ends the modal loop, so Rezultat is ready when exec returns.
    // Only result 1 counts as confirmed.
    Compose(result == 1);
    TVexlTitleForm::done(result);
}

// Answering true keeps the key from the watched widget; false lets the widget handle it as usual.
bool TEditMiniFilterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TVexlTitleForm::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == Pozitie) {
        if (enter) {
            // Enter in the list confirms a type 3 choice at once; for the other types it moves on
            // to the value.
            if (FDataType == 3)
                done(1);
            else if (Pozitie->currentRow() >= 0 && Pozitie->currentRow() <= 4)
                m_lines[Pozitie->currentRow()]->setFocus();
            return true;
        }
        return false;
    }
    auto *edit = qobject_cast<TVexlActiveEdit *>(watched);
    if (!edit)
        return false;
    if (enter) {
        // In a range, Enter on the start goes to the end value; in the other edits it confirms.
        if (edit == EStart)
            EEnd->setFocus();
        else
            done(1);
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        done(2);
        return true;
    }
    if (k->key() == Qt::Key_Left && WidgetTag(edit) == 1) {
        Pozitie->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Left && edit == EEnd) {
        EStart->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Right && edit == EStart) {
        EEnd->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        // Up and Down change the operator without leaving the edits, stopping at the first and
        // last row. Down in EEnd stays on row 4 and moves the focus to EStart.
        const int row = std::clamp(Pozitie->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1), 0, Pozitie->count() - 1);
        // Runs OperatorChanged through the signal, so the new row's edit is already visible when
        // it gets the focus.
        Pozitie->setCurrentRow(row);
        if (row >= 0 && row <= 4 && FDataType != 3)
            m_lines[row]->setFocus();
        return true;
    }
    const QString text = k->text();
    if (!text.isEmpty() && text[0].isPrint()) {
        QChar key = text[0];
        if (FDataType == 0 || FDataType == 3)
            key = key.toUpper();
        FilterEditKey(FDataType, key);
        // A null character after the check means the key is refused: it is swallowed and nothing
        // is typed.
        if (key.isNull())
            return true;
        // A changed character is inserted here and the original key swallowed: "a" in a type 0
        // filter arrives as "A". An unchanged one goes on to the edit.
        if (key != text[0]) {
            edit->insert(QString(key));
            return true;
        }
    }
    return false;
}

QString OpenFilterCellEditor(TVexlStringGrid *filterRow, const QString &caption, int dataType)
{
    if (!filterRow)
        return {};
    auto *form = new TEditMiniFilterForm(QApplication::activeWindow());
    QString result;
    try {
        const QRect cell = filterRow->visualRect(filterRow->model()->index(0, filterRow->Col()));
        // Places the window at the cell's left edge, one grid height below the cell's top.
        form->move(filterRow->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + filterRow->height())));
        form->SetDataType(dataType);
        form->SetDisplayName(caption);
        if (form->exec() == 1)
            result = form->Rezultat;
    } catch (...) {
        // On an exception too, the form is deleted and the focus returns to the filter row before
        // the error goes on.
        delete form;
        filterRow->setFocus();
        throw;
    }
    delete form;
    filterRow->setFocus();
    // Empty after a cancel.
    return result;
}
