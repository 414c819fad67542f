/*
 * Lists stored name-to-id maps as one HTML table. WriteDiagnosticsSummary sets up the root, the
 * head and the table, then has WriteMapTable append one section for each entry of kMaps. The page
 * text is produced from the tree at the very end, so rows must be added before that step.
 */
#include "pageserver/SchemePages/DiagnosticsPage.h"

#include "Common/COM/Face.h"
#include "client/StringToGuidMapFace.h"
#include "envelopes/interfaces/Envelopes.h"
#include "pageserver/SchemePages/PageBuilding.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/CoreKinds.h"

namespace {

struct MapToList {
  const char* label;
  GUID category;
};

// The order here is the order of the sections on the page.
constexpr MapToList kMaps[] = {
    {"ArkID_ClippingTable", ArkID_ClippingTable},
    {"ArkID_UNCToObjMap", ArkID_UNCToObjMap},
    {"ArkID_WebsWrapped", ArkID_WebsWrapped},
};

HtmlNodeRef AppendCell(const HtmlNodeRef& row) {
  HtmlNodeRef cell = AppendElement(row, "td");
  cell->AddAttribute(HtmlAttribute::Create("width", "50%"));
  cell->AddAttribute(HtmlAttribute::Create("valign", "top"));
  return cell;
}

}  // namespace

bool DiagnosticsPage::WriteDiagnosticsSummary() {
  setup.root = HtmlElement::Create("html");
  WriteTitledHead(setup.root, "Category Diagnostics Summary");
  HtmlNodeRef body = AppendElement(setup.root, "body");
  HtmlNodeRef table = AppendBodyTable(body);
  for (const MapToList& map : kMaps) WriteMapTable(map.label, table, map.category);
  setup.pageText = setup.root->Write();
  return true;
}

void DiagnosticsPage::WriteMapTable(std::string_view label, const HtmlNodeRef& table,
                                    const GUID& category) {
  HtmlNodeRef labelCell = AppendElement(AppendElement(table, "tr"), "td");
  labelCell->AddAttribute(HtmlAttribute::Create("colspan", "2"));
  AppendText(labelCell, label);

  StringToGuidMapFace map(category);
  if (!map.IsBound()) return;
  Face<INameEntryEnum> entries;
  // The pointer is cleared on failure so that nothing a failed call left there stays in the face.
  if (FAILED(map.Map()->EnumNames(&entries.p)) || !entries.p) {
    entries.p = nullptr;
    return;
  }
  while (entries->HasMore() == S_OK) {
    NameEntry entry{nullptr, nullptr};
    if (entries->GetNext(&entry) != S_OK) break;
    Face<IObjectEnum> ids;
    // The entry's two pointers are this loop's to give back: the enumerator goes into a face, and
    // the name is freed once its text is in the cell.
    ids.p = entry.ids;
    HtmlNodeRef row = AppendElement(table, "tr");
    AppendText(AppendCell(row), entry.name ? entry.name : "");
    CoTaskMemFree(entry.name);
    GUID id = GUID_NULL;
    while (ids.p && ids->HasMore() == S_OK && SUCCEEDED(ids->GetNext(&id))) {
      AppendText(AppendCell(row), GuidToString(id));
      // A further row is opened only when another id follows. A name with three ids takes three
      // rows, the last two starting with a blank cell that keeps the ids in the second column.
      if (ids->HasMore() == S_OK) {
        row = AppendElement(table, "tr");
        AppendElement(row, "td");
      }
    }
  }
}
