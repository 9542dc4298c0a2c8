// The lookup button whose texts the server decodes, on Oracle: the decoder call as it reaches the
// recording driver, its text kept, and a key the server does not know asked again.
#include "../data/DbTestSupport.h"
#include "DbUtils.h"
#include "ProcAnaliza.h"
#include "TextModules.h"
#include "VexlDBDataView.h"
#include "VexlDBLookup.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"
#include "VexlSqlConnection.h"

#include <QWidget>
#include <memory>

namespace {

// Drives one lookup from a record's key to the decoder procedure on a scripted Oracle connection,
// then checks both the arguments sent and the number of calls made. The record and the view reach
// the lookup through separate data sources, so posting a new key is enough to make it fetch a new
// text. The global connection and the server text cache are shared state: they are prepared before
// the lookup exists and cleared after the inner block has destroyed it.
class DBLookupOracleTest : public RecordingTest {};

TEST_F(DBLookupOracleTest, TextsComeFromThePackageDecoderOfTheFirmsSchema)
{
    CreateTextModules();
    FreeServerTextCache();
    useServer(TServerKind::Oracle);
    auto conn = connect("firma1");
    MainConnection = conn.get();
    TProcDescription d;
    d.QualifiedName = "FIRMA1.PKG_DECODE.DODECODE";
    // The recorded call lists its parameters in this order, result first, and the expectation
    // further down compares the whole list.
    d.Params.Add("RESULT", {}, TParamType::ptResult);
    for (const char *p : {"P_TABLE", "P_KEY", "P_EXPR", "P_VAL"})
        d.Params.Add(QLatin1String(p), {}, TParamType::ptInput);
    script->AddProc(d);
    TableFileData part;
    part.fields = {{"CODPART", TableFieldType::Integer, 0}, {"NUME", TableFieldType::String, 40}};
    script->AddRows("PART", part, false);
    {
        TVexlDBModule module(nullptr, conn.get());
        module.setObjectName("DmPart");
        auto *info = new TVexlDBDataViewInfo(&module);
        info->setObjectName("VwPart");
        info->ViewMode = vmQuery;
        info->SQL()->SetText("SELECT codpart, nume FROM <owner>.part");
        info->DecodeFromServerObj = true;
        // Arrives at the decoder as P_TABLE with its case unchanged, while the key and display
        // fields arrive in upper case.
        info->InfoDecodeTable = "Part";
        // Declared before the form, so the form, with the lookup and both data sources, is
        // destroyed first and never refers to a dead view.
        std::unique_ptr<TVexlDBSQLTable> view(info->GetView(1));
        QWidget form;
        auto *record = new TVexlMemTable(&form);
        record->FieldDefs = {{"CODPART", TFieldType::Integer}};
        record->CreateDataSet();
        record->Append();
        record->Fields(0)->SetValue(7);
        record->Post();
        auto *recordSource = new TVexlDataSource(&form);
        recordSource->SetDataSet(record);
        auto *viewSource = new TVexlDataSource(&form);
        viewSource->SetDataSet(view.get());
        auto *lookup = new TVexlDBLookup(&form);
        lookup->SetLookupField("CodPart");
        lookup->SetLookupDisplay("Nume;Oras");
        // With this separator the display fields are joined by Chr(13) in P_EXPR, so the decoded
        // text has a carriage return between its parts.
        lookup->Separator = "#";
        lookup->SetLookupSource(viewSource);
        lookup->SetDataSource(recordSource);
        lookup->SetDataField("CodPart");
        const auto setKey = [&](int key) {
            record->Edit();
            record->Fields(0)->SetValue(key);
            record->Post();
        };
        const auto decoderCalls = [&] {
            QVector<TRecordedCall> calls;
            for (const TRecordedCall &c : script->Calls())
                if (c.Kind == "call")
                    calls << c;
            return calls;
        };

        // The server does not know 7 yet: an empty text, asked again at the next showing.
        lookup->BuildText();
        EXPECT_EQ(lookup->Text(), "");
        QVector<TRecordedCall> calls = decoderCalls();
        // Stops the test here on an empty list, because last() below needs at least one call.
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last().Sql, "FIRMA1.PKG_DECODE.DODECODE");
        QStringList values;
        for (const auto &p : calls.last().Params)
            values << p.first + "=" + p.second.toString();
        EXPECT_EQ(values, QStringList({"RESULT=", "P_TABLE=Part", "P_KEY=CODPART", "P_EXPR=NUME || Chr(13) || ORAS", "P_VAL=7"}));
        script->ClearCalls();
        // The result is scripted for the procedure and not for a key, so 8 and 7 both decode to
        // this text.
        script->AddOutValues("DODECODE", {{"RESULT", "Delta\rDeva"}}, false);
        setKey(8);
        setKey(7);
        EXPECT_EQ(lookup->Text(), "Delta\rDeva");
        EXPECT_EQ(decoderCalls().size(), 2) << "8, then 7 again";

        // Known now, both texts are kept.
        script->ClearCalls();
        setKey(8);
        setKey(7);
        EXPECT_EQ(lookup->Text(), "Delta\rDeva");
        EXPECT_TRUE(decoderCalls().isEmpty());
    }
    // The global is a raw pointer to conn, so it is reset before conn goes out of scope.
    MainConnection = nullptr;
    FreeServerTextCache();
}

} // namespace
