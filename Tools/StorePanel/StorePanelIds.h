// The resource and control ids of StorePanel, the control-panel applet of the database.
#pragma once

#include "platform/base/types.h"

// Strings.
constexpr UINT IDS_APPLET_NAME = 1;
constexpr UINT IDS_APPLET_INFO = 2;
constexpr UINT IDS_NO_ADMIN_OBJECT = 15;
constexpr UINT IDS_UNDESCRIBED_ERROR = 19;
constexpr UINT IDS_DESTROY_RECORD_FAILED = 21;
constexpr UINT IDS_NO_COM = 25;

// Pictures.
constexpr UINT IDI_DATABASE = 5000;
constexpr UINT IDI_BUILD = 7001;
constexpr UINT IDI_ARCHIVE = 7002;
constexpr UINT IDB_HEADER = 7004;
constexpr UINT IDI_SMALL = 7005;

// The management dialog and its controls.
constexpr UINT IDD_MANAGEMENT = 7025;
constexpr int IDC_RECORD_STATE = 7000;
constexpr int IDC_FOLDER_STATE = 7005;
constexpr int IDC_SPACE_USED = 7006;
constexpr int IDC_FILE_COUNT = 7007;
constexpr int IDC_LOCATION = 7008;
constexpr int IDC_GUID = 7009;
constexpr int IDC_BACKUP_FOLDER = 7012;
constexpr int IDC_BACKUP_DATE = 7013;
constexpr int IDC_BACKUP = 7016;
constexpr int IDC_RESTORE = 7017;
constexpr int IDC_WARNING = 7018;
constexpr int IDC_WARNING_FRAME = 7019;
constexpr int IDC_BUILD_TEXT = 7020;
constexpr int IDC_RESTORE_TEXT = 7021;
constexpr int IDC_BACKUP_TEXT = 7022;
constexpr int IDC_REPAIR = 7023;
constexpr int IDC_REPAIR_TEXT = 7024;
constexpr int IDC_BUILD = 5017;
// Pictures placed in the dialog (ids of their own, so that the dialog can give them pictures).
constexpr int IDC_HEADER_PICTURE = 7030;
constexpr int IDC_STATE_PICTURE = 7031;
constexpr int IDC_BUILD_PICTURE = 7032;
constexpr int IDC_ARCHIVE_PICTURE = 7033;

// The repair dialog and its controls.
constexpr UINT IDD_REPAIR = 7003;
constexpr int IDC_REPAIR_STATUS = 7024;
constexpr int IDC_GO_AHEAD = 104;
