// The resources of StorePanel: its strings, pictures and the templates of the management and the
// repair dialogs.
#include "Tools/StorePanel/StorePanelIds.h"
#include "Tools/shared/DatabaseImages.h"
#include "platform/base/messagebox.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

namespace {

// Each item gives its kind, id, text, left, top, width, height and style. Labels start at 36 and
// values at 108, and 108 + 154 = 262 leaves a margin of 8 in the width of 270. Items with id -1
// are fixed labels that no code addresses. The texts of the value fields, the sample backup date
// among them, only hold the place until the first refresh writes the dialog's strings over them,
// and ReadState relabels the create button. The warning and its frame are shown and hidden
// together.
DialogTemplate ManagementTemplate() {
  // Used for the location, GUID and backup folder: read-only edits let the user select and copy
  // the text, and they can scroll when it does not fit. MainDlg::TextField must find a
  // QPlainTextEdit behind each, or its font is not fitted.
  constexpr DWORD kReadOnly = ES_READONLY;
  return DialogTemplate{
      "Orvale Database Management",
      270,
      359,
      {
          {DialogItem::Static, IDC_HEADER_PICTURE, "", 4, 3, 150, 32, SS_BITMAP},
          // The database.
          {DialogItem::Icon, IDC_STATE_PICTURE, "", 8, 46, 21, 20},
          {DialogItem::Static, -1, "Registry entry:", 36, 46, 70, 8},
          {DialogItem::Static, IDC_RECORD_STATE, "doesn't exist", 108, 46, 154, 8},
          {DialogItem::Static, -1, "Location:", 36, 60, 70, 8},
          {DialogItem::Edit, IDC_LOCATION, "", 108, 58, 154, 26, kReadOnly | ES_MULTILINE},
          {DialogItem::Static, -1, "GUID:", 36, 89, 70, 8},
          {DialogItem::Edit, IDC_GUID, "", 108, 87, 154, 12, kReadOnly | ES_MULTILINE},
          {DialogItem::Static, -1, "Directory storage:", 36, 104, 70, 8},
          {DialogItem::Static, IDC_FOLDER_STATE, "doesn't exist", 108, 104, 154, 8},
          {DialogItem::Static, -1, "Space used:", 36, 116, 70, 8},
          {DialogItem::Static, IDC_SPACE_USED, "--", 108, 116, 154, 8},
          {DialogItem::Static, -1, "Number of files:", 36, 128, 70, 8},
          {DialogItem::Static, IDC_FILE_COUNT, "--", 108, 128, 154, 8},
          {DialogItem::Static, -1, "Last backed up on:", 36, 140, 70, 8},
          {DialogItem::Static, IDC_BACKUP_DATE, "Sunday, December 12, 2001  (sample)", 108, 140,
           154, 8},
          {DialogItem::Static, -1, "to:", 36, 154, 70, 8},
          {DialogItem::Edit, IDC_BACKUP_FOLDER, "", 108, 152, 154, 38, kReadOnly | ES_MULTILINE},
          // Creation and destruction.
          {DialogItem::Icon, IDC_BUILD_PICTURE, "", 8, 202, 21, 20},
          {DialogItem::PushButton, IDC_BUILD, "Create...", 36, 202, 60, 14},
          {DialogItem::Static, IDC_BUILD_TEXT, "Destroys the database completely.", 104, 205, 158,
           8},
          {DialogItem::GroupBox, IDC_WARNING_FRAME, "", 100, 216, 164, 28},
          {DialogItem::Static, IDC_WARNING,
           "WARNING: this will destroy all customizations and user data!", 106, 224, 152, 16},
          // The archive of backups, and repair.
          {DialogItem::Icon, IDC_ARCHIVE_PICTURE, "", 8, 260, 21, 20},
          {DialogItem::PushButton, IDC_BACKUP, "&Back up...", 36, 260, 60, 14},
          {DialogItem::Static, IDC_BACKUP_TEXT,
           "Copies the structure and data of the database to an archive.", 104, 260, 158, 18},
          {DialogItem::PushButton, IDC_RESTORE, "&Restore...", 36, 286, 60, 14},
          {DialogItem::Static, IDC_RESTORE_TEXT,
           "Reads the contents of such an archive to restore data and structure to the database.",
           104, 286, 158, 26},
          {DialogItem::PushButton, IDC_REPAIR, "Re&pair...", 36, 322, 60, 14},
          {DialogItem::Static, IDC_REPAIR_TEXT, "Presents tools for database salvation.", 104, 325,
           158, 8},
      }};
}

// "Done" starts disabled and "Go ahead" is the default button; RepairDlg::Finish reverses these
// roles. The status id has the same number as the management dialog's IDC_REPAIR_TEXT, which does
// no harm because control ids are looked up within one dialog. The status area must also take the
// closing text, which can run to three sentences.
DialogTemplate RepairTemplate() {
  return DialogTemplate{"Database Repair and Optimization",
                        270,
                        54,
                        {
                            {DialogItem::Static, IDC_REPAIR_STATUS,
                             "Repair attempts to recover any categories which have become lost "
                             "due to abnormal conditions within Tamsel. Press the \"Go ahead\" "
                             "button to start.",
                             8, 7, 254, 24},
                            {DialogItem::DefPushButton, IDC_GO_AHEAD, "Go ahead", 150, 34, 54, 14},
                            {DialogItem::PushButton, IDOK, "Done", 208, 34, 54, 14, WS_DISABLED},
                        }};
}

// The ids used here are the ones the dialogs' constructors, LoadIcon, LoadImage, LoadBitmap and
// LoadStringText ask for. The messages with ids from 15 up are printf formats for
// ShowAppletMessage: their placeholders must match the arguments its callers pass, and a plain
// percent sign would have to be doubled.
TAMSEL_RESOURCES([](ResourceTable& r) {
  r.String(IDS_APPLET_NAME, "Orvale database");
  r.String(IDS_APPLET_INFO, "Provides user control of the Orvale category database.");
  // Takes one unsigned long. The caller casts the HRESULT to DWORD first, so that 0x80004002
  // prints in eight digits even where long has 64 bits.
  r.String(IDS_NO_ADMIN_OBJECT,
           "Unable to create a database-administration object (it's probably unregistered or "
           "incorrectly registered, the error was 0x%08lx).");
  // The argument completes the sentence, as in "while destroying the database."
  r.String(IDS_UNDESCRIBED_ERROR, "An undescribed error was caught while %s.");
  r.String(IDS_DESTROY_RECORD_FAILED,
           "The final stage of destruction (removing the Registry entry) failed;  you can attempt "
           "it again without danger to other files.");
  // Shown by the actions and by the repair dialog alike when CoInitialize fails.
  r.String(IDS_NO_COM,
           "Couldn't initialize OLE (the error code was 0x%08lx), so unable to contact\nthe "
           "database.  Please close the database management window and try again.");
  // Also the applet's own icon, handed out for CPL_INQUIRE.
  r.Icon(IDI_DATABASE, ImageSource::FromXpm(kDatabaseIcon));
  r.Icon(IDI_BUILD, ImageSource::FromXpm(kBuildIcon));
  r.Icon(IDI_ARCHIVE, ImageSource::FromXpm(kArchiveIcon));
  r.Icon(IDI_SMALL, ImageSource::FromXpm(kSmallDatabaseIcon));
  r.Bitmap(IDB_HEADER, ImageSource::FromXpm(kHeaderBitmap));
  r.Dialog(IDD_MANAGEMENT, ManagementTemplate());
  r.Dialog(IDD_REPAIR, RepairTemplate());
});

}  // namespace
