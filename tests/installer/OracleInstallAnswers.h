#pragma once
// The Oracle server that "Start" talks to in the installer's tests, as the recording driver answers.
#include "TestRecordingDriver.h"

// Its port, the folder of its data files, and the procedures of the load and of the administration password.
inline void AnswerAsOracleForAnInstall(TRecordingScript &script)
{
    script.AddRows("dbms_utility.port_string", OneValueRows(1), false);
    script.AddRows("DBA_DATA_FILES", OneValueRows(QStringLiteral("/u01/oradata/VX/")), false);
    script.AddProc(RecordedProc("VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML", {"P_NAME", "P_XML"}));
    script.AddProc(RecordedProc("VADUVIDUR.INCARCARE_STRUCT.DATE_INCARCATE_OK", {}, true));
    script.AddProc(RecordedProc("VADUVIDUR.SET_VXL_USERS_ADMIN_PASS", {"P_USER", "P_PASS"}));
}
