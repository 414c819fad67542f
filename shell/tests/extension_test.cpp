// The extensions in this process, made by class id from their registration as a file manager
// makes them, over the real server: the modules' factories and registry entries, the add command
// (a folder's dialog answered as a user answers it, My New Clips made again or missing), the
// ".category" object's file, drag effects, dialogs, copy and paste, and the launch entry point.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTest>

#include "Common/PrimaryDB.h"
#include "Common/RegistryKey.h"
#include "client/DataHandling/FolderImportDialog.h"
#include "platform/base/module.h"
#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"
#include "platform/shell/host/drop_window.h"
#include "platform/shell/host/host_commands.h"
#include "platform/shell/host/shell_menu.h"
#include "platform/shell/persist_file.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "shell/ArkDossier/DossierIds.h"
#include "shell/ShellVerb/MenuHandler.h"
#include "shell/tests/shell_fixture.h"
#include "testsupport/dialog_answer.h"
#include "testsupport/recording_browser.h"
#include "testsupport/wizard_driver.h"

namespace shelltest {
namespace {

using tamsel::testing::DialogAnswer;
using tamsel::testing::LibraryDir;

template <class I>
Face<I> Make(REFCLSID clsid) {
  Face<I> made;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF(I),
                              reinterpret_cast<void**>(&made.p))))
    made.p = nullptr;
  return made;
}

// An extension initialised with the files, as IShellExtInit hands them.
template <class I>
Face<I> Initialised(REFCLSID clsid, const std::vector<std::string>& files, bool folder = true) {
  Face<I> made = Make<I>(clsid);
  // A second interface on the same object: init feeds it the files, while made is what the caller
  // goes on to use. If the class lacks IShellExtInit, an empty Face is returned, as when it cannot
  // be made at all.
  Face<IShellExtInit> init;
  if (!made.p ||
      FAILED(made->QueryInterface(IID_OF(IShellExtInit), reinterpret_cast<void**>(&init.p))))
    return Face<I>();
  // The selection lives only until this function returns, so the extension has to hold on to
  // whatever it needs from the folder and the data object for later calls.
  shellhost::Selection selection(files);
  // The answer of Initialize is not looked at. An object given neither files nor folder is still
  // returned, and the tests see from its later answers what it made of them.
  init->Initialize(folder ? selection.Folder() : nullptr, selection.Data(), nullptr);
  return made;
}

// The command offsets of the ".category" object.
constexpr UINT kPasteOffset = 2;
// Offsets count from the first id given to QueryShellVerb, and InvokeCommand takes them without
// that id. In a menu filled from id 1, paste (offset 2) is therefore item 3.
constexpr UINT kCopyContentOffset = 3;

// Presses the control with a real mouse event, so the dialog goes through its own click handling.
// The ASSERT leaves this function only; the test that called it runs on.
void Click(Dialog& dialog, int id) {
  Window* item = Window::FromHandle(dialog.GetDlgItem(id));
  QWidget* button = item ? item->Widget() : nullptr;
  ASSERT_NE(button, nullptr) << id;
  // The point is near the left edge and halfway down, because a Qt check box or radio button
  // reacts on its mark and label and not on the empty space to their right. The middle of a wide
  // one could miss.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Chooses a command by number: MAKEINTRESOURCEA puts the offset in the low word of the pointer and
// leaves the rest zero, which is how a handler tells it from a verb given as a string.
HRESULT InvokeOffset(IShellVerb* verb, UINT offset) {
  CMINVOKECOMMANDINFOEX info;
  info.lpVerb = MAKEINTRESOURCEA(offset);
  return verb->InvokeCommand(&info);
}

std::string Caption(const Dialog& dialog) { return dialog.Template().caption; }

// Builds a path of at least 300 characters, past the 260 of MAX_PATH, out of parts short enough
// for a file system. Each round adds 26 characters, so a home of 20 ends at 306 after 11 rounds.
// It makes no folders, and the same home gives the same path each time, so callers may call it
// again for the folder they have created.
std::string Long(const std::string& home) {
  std::string folder = home;
  while (folder.size() < 300) folder += "/a-rather-long-folder-name";
  return folder;
}

// Looks at registration from three sides: what each library's own factory entry refuses, what the
// registered factories refuse, and which registry entries stand before and after the libraries are
// unregistered.
TEST_F(ShellExtensionTest, ModulesServeTheirOwnClassAndRegisterTheFileType) {
  const std::string verbLibrary = LibraryDir() + "/ShellVerb.so";
  const std::string dossierLibrary = LibraryDir() + "/ArkDossier.so";
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
  // Crossed on purpose: each library is asked for the class that the other one serves.
  for (const auto& [library, other] : {std::pair{verbLibrary, CLSID_ShellArkDossier},
                                       std::pair{dossierLibrary, CLSID_MenuHandler}}) {
    HMODULE module = LoadLibrary(library.c_str());
    ASSERT_NE(module, nullptr) << library;
    // The entry point is called directly. Going through CoGetClassObject would follow the registry
    // to the library that does serve the class, and the refusal would not be seen.
    auto get = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
    // Starts as its own address, which is not null, so the null check below proves that the
    // refusing call cleared it.
    void* object = &object;
    EXPECT_EQ(get(other, IID_OF(IClassFactory), &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    FreeLibrary(module);
  }
  for (const CLSID& clsid : {CLSID_MenuHandler, CLSID_ShellArkDossier}) {
    Face<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_OF(IClassFactory),
                               reinterpret_cast<void**>(&factory.p)),
              S_OK);
    // An outer object that is never called: the request is refused first.
    void* made = &made;
    EXPECT_EQ(
        factory->CreateInstance(reinterpret_cast<IUnknown*>(&made), IID_OF(IShellExtInit), &made),
        E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
  }

  auto value = [](HKEY root, const std::string& key, const char* name = nullptr) {
    try {
      RegistryKey opened;
      opened.Open(root, key.c_str(), KEY_READ);
      return opened.GetString(name);
    } catch (const CException&) {
      return std::string("<none>");
    }
  };
  const std::string dossier = "{2AD21320-D51F-11D4-B3B1-0020781C2204}";
  const std::string menu = "{89518DBB-73C4-40DC-86F9-2768D5FB7223}";
  // Kept as a lambda because the same entries must hold three times: at the start, after the
  // dossier library is unregistered, and after it is registered again.
  auto expectFileType = [&] {
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, ".category"), "Pellin.Shell.ArkDossier");
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, ".category\\ShellNew", "NullFile"), "");
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, "Pellin.Shell.ArkDossier"), "Category File");
    for (const char* handler : {"shellex\\ContextMenuHandlers\\Orvale", "shellex\\DropHandler",
                                "shellex\\PropertySheetHandlers\\Orvale",
                                "shellex\\{00021500-0000-0000-C000-000000000046}"})
      EXPECT_EQ(value(HKEY_CLASSES_ROOT, std::string("Pellin.Shell.ArkDossier\\") + handler),
                dossier)
          << handler;
  };
  expectFileType();
  // An icon location is a path, a comma and an index, so this is the icon of index 4 in the
  // library itself.
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "Pellin.Shell.ArkDossier\\DefaultIcon"),
            dossierLibrary + ",4");
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "CLSID\\" + dossier + "\\InprocServer32", "ThreadingModel"),
            "Apartment");
  EXPECT_EQ(value(HKEY_CURRENT_USER,
                  "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                  dossier.c_str()),
            "Pellin.Shell.ArkDossier");
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Tamsel"), menu);
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "Folder\\shellex\\ContextMenuHandlers\\Tamsel"), menu);
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "Tamsel.Shell.ContextHandler\\CLSID"), menu);

  // Unregistered, the class goes and the file type stays bound; registered again, all is back.
  ASSERT_EQ(tamsel::testing::CallEntryPoint(dossierLibrary, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "CLSID\\" + dossier), "<none>");
  expectFileType();
  ASSERT_EQ(tamsel::testing::CallEntryPoint(dossierLibrary, "DllRegisterServer"), S_OK);
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "CLSID\\" + dossier + "\\InprocServer32"), dossierLibrary);
  expectFileType();
  // The verb library is not registered again, so any check that makes the menu handler by its
  // class id belongs before this line.
  ASSERT_EQ(tamsel::testing::CallEntryPoint(verbLibrary, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "CLSID\\" + menu), "<none>");
  // Like the file type above, the handler's entry outlives the class it names.
  EXPECT_EQ(value(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Tamsel"), menu);
}

TEST_F(ShellExtensionTest, TheAddCommandIsOfferedForFilesAndFoldersOnly) {
  const std::string note = TextFile("note.txt", "note");
  const std::string dossier = CategoryFile("Work.category", 2, 0, {});
  struct Case {
    std::vector<std::string> files;
    UINT flags;
    bool folder;
    UINT expected;
  } cases[] = {
      {{note}, CMF_NORMAL, true, 1},
      {{home()}, CMF_NORMAL, true, 1},
      {{note, dossier, note}, CMF_NORMAL, true, 0},  // a ".category" file anywhere
      {{note}, CMF_DEFAULTONLY, true, 0},            // a double click
      {{}, CMF_NORMAL, false, 0},                    // nothing selected, no folder
  };
  // Each case gets a new object and a new menu, so that nothing from an earlier selection can
  // carry over.
  for (const Case& c : cases) {
    Face<IShellVerb> verb = Initialised<IShellVerb>(CLSID_MenuHandler, c.files, c.folder);
    ASSERT_NE(verb.p, nullptr);
    HMENU menu = CreatePopupMenu();
    // The answer carries a count in the code part of the HRESULT: the highest offset used plus
    // one. One item at offset 0 gives 1, and none gives 0. The menu's own item count is compared
    // too, so the answer and the menu cannot disagree.
    EXPECT_EQ(verb->QueryShellVerb(menu, 0, 100, 200, c.flags), MAKE_SCODE_COUNT(c.expected));
    EXPECT_EQ(static_cast<UINT>(GetMenuItemCount(menu)), c.expected);
    if (c.expected) {
      // The item is looked up by id 100, the first of the range offered, which shows that the
      // command sits at offset 0.
      EXPECT_EQ(GetMenuText(menu, 100, MF_BYCOMMAND), MenuHandler::kItemText);
    }
    DestroyMenu(menu);
  }
  Face<IShellVerb> verb = Initialised<IShellVerb>(CLSID_MenuHandler, {note});
  EXPECT_EQ(verb->QueryShellVerb(nullptr, 0, 1, 2, 0), E_INVALIDARG);
  // Another offset, or the verb in another case: nothing happens.
  EXPECT_EQ(InvokeOffset(verb.p, 1), E_FAIL);
  CMINVOKECOMMANDINFO lower;
  lower.lpVerb = "add";
  EXPECT_EQ(verb->InvokeCommand(&lower), E_FAIL);
  // Shows that the two refused calls above filed nothing, beyond the error they answered.
  EXPECT_EQ(ObjectCount(ArkID_MyNewClips), 0u);
  // The command strings.
  char text[64] = {};
  EXPECT_EQ(verb->GetCommandString(0, GCS_VERBA, nullptr, text, sizeof text), S_OK);
  EXPECT_STREQ(text, "Add");
  WCHAR wide[64] = {};
  // The wide text travels through the LPSTR parameter, and the size counts characters: 64, not the
  // larger sizeof wide, which would promise more room than the array has.
  EXPECT_EQ(verb->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<LPSTR>(wide), 64),
            S_OK);
  EXPECT_EQ(Utf16ToUtf8(wide), "Add file to a database Category");
  // With room for 5 characters the text is cut to 4 and still ends in a zero: "Add " and the
  // terminator.
  EXPECT_EQ(verb->GetCommandString(0, GCS_HELPTEXTA, nullptr, text, 5), S_OK);
  EXPECT_STREQ(text, "Add ");
  EXPECT_EQ(verb->GetCommandString(0, GCS_VALIDATEA, nullptr, text, sizeof text), S_OK);
  // The handler has a single command, so offset 1 is already out of range.
  EXPECT_EQ(verb->GetCommandString(1, GCS_VERBA, nullptr, text, sizeof text), E_INVALIDARG);
  Face<IShellVerb2> second;
  EXPECT_EQ(verb->QueryInterface(IID_OF(IShellVerb2), reinterpret_cast<void**>(&second.p)), S_OK);
  EXPECT_EQ(second->HandleMenuMsg(0, 0, 0), S_OK);
}

// Mixes loose files with a folder in a single command. The files need no question; the folder
// brings up its dialog, whose answer decides whether inner.txt comes along.
TEST_F(ShellExtensionTest, AddOnFilesAndAFolderFillsMyNewClips) {
  const std::string note = TextFile("note.txt", "note");
  // Paths are taken whole, however long.
  const std::string deep = Long(home()) + "/deep.txt";
  CreateDirectories(Long(home()));
  ASSERT_TRUE(WriteFileAtomically(deep, "deep", 0644));
  const std::string top = TextFile("folder/top.txt", "top");
  const std::string inner = TextFile("folder/inner/inner.txt", "inner");
  // The folder's dialog, answered as a user does: with its sub-folders.
  std::string asked;
  // The answer has to be in place before the command runs, since the dialog comes up inside
  // InvokeCommand. The path is read before OK, while the dialog's controls still exist.
  DialogAnswer folderAnswer([&](Dialog& dialog) {
    asked = GetDlgItemText(dialog.Handle(), FolderImportDialog::kPathId);
    Click(dialog, FolderImportDialog::kWithSubfoldersId);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(shellhost::InvokeCommand("Add", {note, deep, home() + "/folder"}), 0);
  EXPECT_EQ(asked, home() + "/folder");
  for (const std::string& path : {note, deep, top, inner})
    EXPECT_TRUE(HoldsFile(ArkID_MyNewClips, path)) << path;
  // The exact count shows that nothing else was filed, such as an entry for the folder itself or a
  // second one for a file: note, deep, top and inner make 4.
  EXPECT_EQ(ObjectCount(ArkID_MyNewClips), 4u);
}

TEST_F(ShellExtensionTest, MyNewClipsOutsideTheUsersTreeIsPutBackAndFilled) {
  // Moved to the Bit Bucket (which the removal's orphanage leaves alone), it is no longer in the
  // category cache of the tree the user sees.
  ASSERT_EQ(Category(ArkID_BitBucket)->AddSubcat(ArkID_MyNewClips), S_OK);
  // The new parent comes before the removal from the old one. The other way round, the category
  // would for a moment belong nowhere.
  ASSERT_EQ(Category(ArkID_CategoryTree)->ForgetSubcat(ArkID_MyNewClips), S_OK);
  // The cache catches up with the server in its own time, so the test waits for it. Running the
  // command earlier could find My New Clips still in the cache and miss the case meant here.
  ASSERT_TRUE(RunUntil([&] {
    IUnknown* found = services->GetUICategories(ArkID_CategoryTree);
    auto* arks = static_cast<IUIArks*>(found);
    const bool gone = arks && arks->HasCategory(ArkID_MyNewClips) != S_OK;
    // Both pointers name one object and hold one reference between them, so a single Release is
    // due in each round. With no cache to ask, gone stays false and the wait goes on.
    if (found) found->Release();
    return gone;
  }));
  const std::string note = TextFile("note.txt", "note");
  EXPECT_EQ(shellhost::InvokeCommand("Add", {note}), 0);
  EXPECT_TRUE(Holds(ArkID_CategoryTree, ArkID_MyNewClips));
  EXPECT_EQ(NameOf(ArkID_MyNewClips), "My New Clips");
  EXPECT_TRUE(HoldsFile(ArkID_MyNewClips, note));
}

// Goes through three objects in turn: one that was never loaded, one loaded from a very long path,
// and one loaded from a FIFO.
TEST_F(ShellExtensionTest, TheCategoryFileObjectKeepsItsFileWithoutAProfileOrAtAnyLength) {
  Face<IPersistFile> none = Make<IPersistFile>(CLSID_ShellArkDossier);
  ASSERT_NE(none.p, nullptr);
  CLSID clsid{};
  EXPECT_EQ(none->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_ShellArkDossier);
  EXPECT_EQ(none->GetClassID(nullptr), E_INVALIDARG);
  // Mended: without a profile these answered by crashing.
  EXPECT_EQ(none->IsDirty(), S_FALSE);
  EXPECT_EQ(none->Save(nullptr, FALSE), E_FAIL);
  LPOLESTR name = nullptr;
  EXPECT_EQ(none->GetCurFile(&name), E_FAIL);
  EXPECT_EQ(none->GetCurFile(nullptr), E_INVALIDARG);
  // The base interface is refused by name, although IPersistFile derives from IPersist; a caller
  // gets at GetClassID through IPersistFile.
  Face<IUnknown> persist;
  EXPECT_EQ(none->QueryInterface(IID_OF(IPersist), reinterpret_cast<void**>(&persist.p)),
            E_NOINTERFACE);

  // Mended: Save(NULL) writes the file it was loaded from; names are never cut.
  CreateDirectories(Long(home()));
  const std::string path = Long(home()) + "/Work.category";
  ASSERT_TRUE(WriteFileAtomically(path, "", 0644));
  Face<IPersistFile> file = Make<IPersistFile>(CLSID_ShellArkDossier);
  ASSERT_EQ(file->Load(Utf8ToUtf16(path).c_str(), 0), S_OK);
  EXPECT_EQ(file->IsDirty(), S_FALSE);
  ASSERT_EQ(file->GetCurFile(&name), S_OK);
  EXPECT_EQ(Utf16ToUtf8(name), path);
  // GetCurFile hands over a string from the task allocator, and the caller has to free it.
  CoTaskMemFree(name);
  EXPECT_EQ(file->Save(nullptr, TRUE), S_OK);
  // The file was written empty, so its 20 bytes can come only from the save.
  EXPECT_EQ(ReadWholeFile(path).value_or("").size(), 20u);
  EXPECT_EQ(file->Save(nullptr, TRUE), E_FAIL) << "the first save is not completed";
  // Ends the state in which Save is refused. Without this call the save to the copy below would
  // answer E_FAIL as the one above did.
  EXPECT_EQ(file->SaveCompleted(nullptr), S_OK);
  const std::string copy = home() + "/Copy.category";
  EXPECT_EQ(file->Save(Utf8ToUtf16(copy).c_str(), FALSE), S_OK);
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(path));

  // Mended: a path that is no regular file is not opened (a FIFO would hold the caller up).
  const std::string fifo = home() + "/fifo.category";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Face<IPersistFile> pipe = Make<IPersistFile>(CLSID_ShellArkDossier);
  // Load takes the path and answers S_OK; that the file was not read shows in the tip below, which
  // is the text for an unbound file.
  EXPECT_EQ(pipe->Load(Utf8ToUtf16(fifo).c_str(), 0), S_OK);
  Face<IQueryInfo> tip;
  ASSERT_EQ(pipe->QueryInterface(IID_OF(IQueryInfo), reinterpret_cast<void**>(&tip.p)), S_OK);
  LPWSTR text = nullptr;
  ASSERT_EQ(tip->GetInfoTip(0, &text), S_OK);
  // Finding the text at position 0 makes this a test of the beginning alone, so the rest of the
  // tip may change.
  EXPECT_EQ(Utf16ToUtf8(text).rfind("This ArkDossier can be bound", 0), 0u);
  CoTaskMemFree(text);
  // Starts at a value other than the expected 0, so that a call which writes nothing fails the
  // check.
  DWORD flags = 7;
  EXPECT_EQ(tip->GetInfoFlags(&flags), S_OK);
  EXPECT_EQ(flags, 0u);
}

// The table gives the rule: link if the source offers it, otherwise copy. Ctrl alone asks for a
// copy and Ctrl with Shift for a link. Shift alone, the usual key for a move, changes nothing, and
// a move is not answered even where the source allows it.
TEST_F(ShellExtensionTest, DragsOverACategoryFileNeverAnswerMove) {
  const std::string target = CategoryFile("Work.category", 2, 0, {ArkID_MyNewClips});
  Face<IPersistFile> file = Make<IPersistFile>(CLSID_ShellArkDossier);
  ASSERT_EQ(file->Load(Utf8ToUtf16(target).c_str(), 0), S_OK);
  Face<IDropTarget> drop;
  ASSERT_EQ(file->QueryInterface(IID_OF(IDropTarget), reinterpret_cast<void**>(&drop.p)), S_OK);
  const std::string files = DropFilesBytes({TextFile("note.txt", "note")});
  constexpr DWORD kCopy = DROPEFFECT_COPY, kMove = DROPEFFECT_MOVE, kLink = DROPEFFECT_LINK;
  struct Case {
    bool withText;  // a file manager's drag offers its files as text too
    DWORD source, keys, expected;
  } cases[] = {
      {false, kCopy | kMove | kLink, 0, kLink},
      {false, kCopy | kMove, 0, kCopy},  // the source offers no link
      {false, kCopy | kMove | kLink, MK_SHIFT, kLink},
      {false, kCopy | kMove, MK_SHIFT, kCopy},
      {false, kCopy | kMove | kLink, MK_CONTROL, kCopy},
      {false, kCopy | kMove | kLink, MK_CONTROL | MK_SHIFT, kLink},
      {true, kCopy | kMove, 0, kCopy},
      {true, kCopy | kMove, MK_SHIFT, kCopy},
      {true, kCopy | kMove | kLink, MK_CONTROL | MK_SHIFT, kLink},
  };
  for (const Case& c : cases) {
    IDataObject* data = MemoryDataObject::Make({{CF_HDROP, files}});
    // The length of 5 is given so that the string keeps its closing zero, which CF_TEXT needs to
    // mark the end of the text.
    if (c.withText) static_cast<MemoryDataObject*>(data)->Put(CF_TEXT, std::string("note\0", 5));
    DWORD effect = c.source;
    EXPECT_EQ(drop->DragEnter(data, c.keys, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, c.expected) << c.withText << " " << c.source << " " << c.keys;
    // The effect goes in as what the source allows and comes out as the choice made. It has to be
    // filled again here, or DragOver would be offered only what DragEnter had picked.
    effect = c.source;
    EXPECT_EQ(drop->DragOver(c.keys, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, c.expected);
    EXPECT_EQ(drop->DragLeave(), S_OK);
    data->Release();
  }
}

TEST_F(ShellExtensionTest, ADropAsksFirstWhenTheFileSaysSoThenFillsAndShows) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const std::string target = CategoryFile("Both.category", 1, 6, {work, garden});
  const std::string note = TextFile("note.txt", "note");
  // The browser has to be running and registered before the drop, so that a request to show a
  // category reaches it and is recorded.
  tamsel::testing::RunningBrowser browser;
  ASSERT_TRUE(browser.Registered());
  // Makes one drop with one answer to the confirmation. The caption stays empty if no dialog comes
  // up, so the check on it also proves that the question was asked.
  auto dropOn = [&](const char* answer, DWORD* effect) {
    std::string caption;
    DialogAnswer confirm([&](Dialog& dialog) {
      caption = Caption(dialog);
      Click(dialog, std::string(answer) == "proceed" ? IDOK : IDCANCEL);
    });
    std::string why;
    IDropTarget* handler = shellhost::CreateDropHandler(target, &why);
    // EXPECT and a plain return stand here because an ASSERT returns no value and cannot be used
    // in a lambda that gives one back.
    EXPECT_NE(handler, nullptr) << why;
    if (!handler) return E_FAIL;
    const HRESULT hr = shellhost::DropFiles(handler, {note}, effect);
    handler->Release();
    EXPECT_EQ(caption, "Drop Confirmation");
    return hr;
  };
  // 99 is no effect the drop could answer, so the check for none shows that the value was written.
  DWORD effect = 99;
  // Declining is an ordinary outcome: the drop answers S_OK, and only the effect of none tells the
  // source that nothing was taken.
  EXPECT_EQ(dropOn("cancel", &effect), S_OK);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(ObjectCount(work) + ObjectCount(garden), 0u);
  EXPECT_TRUE(browser.Shown().empty());

  EXPECT_EQ(dropOn("proceed", &effect), S_OK);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_LINK});
  EXPECT_TRUE(HoldsFile(work, note));
  EXPECT_TRUE(HoldsFile(garden, note));
  // Drop flag 4: the primary category is shown after the stored target (the browser program).
  EXPECT_THAT(browser.Shown(), ::testing::ElementsAre(std::make_pair(work, FALSE)));
}

// Mended: a bound category that could not take the dropped items (one deleted since the file
// was bound) was passed over without a word, and a drop that filed nothing anywhere answered an
// effect all the same.
TEST_F(ShellExtensionTest, ADropSaysWhichBoundCategoriesCouldNotTakeItsItems) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  // No category with this id is created, so a file bound to it stands for one whose category has
  // been deleted.
  const GUID gone = MakeGuid("{DEADBEEF-0000-4000-8000-000000000002}");
  const std::string note = TextFile("note.txt", "note");
  const std::string told =
      "Not every item could be added to these categories this ArkDossier is bound to:\n"
      "    (a category that cannot be found)";
  // The effect tells whether any category took the items and the message whether any did not. With
  // one of two missing, the drop answers link and still warns; with the only one missing, it
  // answers none and warns.
  struct Case {
    std::vector<GUID> bound;
    DWORD effect;
    bool tellsUser;
  } cases[] = {
      {{work, gone}, DROPEFFECT_LINK, true},
      {{gone}, DROPEFFECT_NONE, true},
      {{work}, DROPEFFECT_LINK, false},
  };
  for (const Case& c : cases) {
    const std::string target = CategoryFile("Case.category", 2, 0, c.bound);
    std::string why;
    IDropTarget* handler = shellhost::CreateDropHandler(target, &why);
    ASSERT_NE(handler, nullptr) << why;
    DWORD effect = 99;
    EXPECT_EQ(shellhost::DropFiles(handler, {note}, &effect), S_OK);
    handler->Release();
    EXPECT_EQ(effect, c.effect) << c.bound.size();
    // An ASSERT, because the lines below read the first box and must not run without one.
    ASSERT_EQ(Boxes().size(), c.tellsUser ? 1u : 0u) << c.bound.size();
    if (c.tellsUser) {
      EXPECT_EQ(Boxes()[0].text, told);
      // The mask keeps the icon bits of the message box type and leaves out the buttons, which are
      // in the low four bits.
      EXPECT_EQ(Boxes()[0].type & 0xF0, MB_ICONEXCLAMATION);
    }
    // The list of boxes carries on from round to round; emptied here, it lets each case count from
    // zero.
    Boxes().clear();
  }
  EXPECT_TRUE(HoldsFile(work, note));
  // The same note was dropped on this category in the first and the last case, yet it holds one
  // object: a file that is already there is not added twice.
  EXPECT_EQ(ObjectCount(work), 1u);
}

TEST_F(ShellExtensionTest, CommandsOfAFileWithoutBindingsShowHowToMakeThem) {
  const std::string unbound = CategoryFile("Unbound.category", 1, 0, {});
  Face<IShellVerb> verb = Initialised<IShellVerb>(CLSID_ShellArkDossier, {unbound});
  ASSERT_NE(verb.p, nullptr);
  // Both commands need a bound category, so each shows the notice instead and still answers S_OK.
  for (UINT offset : {0u, 1u}) {
    std::string caption;
    DialogAnswer notice([&](Dialog& dialog) {
      caption = Caption(dialog);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(InvokeOffset(verb.p, offset), S_OK);
    EXPECT_EQ(caption, "No Category Bindings") << offset;
  }
  // Verbs select nothing; offsets past the copy commands neither.
  CMINVOKECOMMANDINFO add;
  add.lpVerb = "Add";
  EXPECT_EQ(verb->InvokeCommand(&add), E_FAIL);
  EXPECT_EQ(InvokeOffset(verb.p, 6), E_FAIL);

  // The launcher's entry point, given a path in quotes: no file, so no binding.
  HMODULE module = LoadLibrary((LibraryDir() + "/ArkDossier.so").c_str());
  ASSERT_NE(module, nullptr);
  using Entry = void (*)(HWND, HINSTANCE, LPSTR, int);
  auto launch = reinterpret_cast<Entry>(GetProcAddress(module, "Launch_PrimaryArk"));
  ASSERT_NE(launch, nullptr);
  // The line is a copy because the entry point takes a writable LPSTR. The quotes are passed on as
  // they are, and the second round gives a folder in place of a file.
  for (std::string line : {"\"" + unbound + "\"", home()}) {
    std::string caption;
    DialogAnswer notice([&](Dialog& dialog) {
      caption = Caption(dialog);
      Click(dialog, IDOK);
    });
    launch(nullptr, module, line.data(), 1);
    EXPECT_EQ(caption, "No Category Bindings") << line;
  }
  FreeLibrary(module);
}

// Follows one copy through its life: made by an object that the test then lets go, kept alive by
// the clipboard, pasted by a second object, and dropped when other data takes its place.
// DllCanUnloadNow shows at both ends whether the library still has objects in use.
TEST_F(ShellExtensionTest,
       CopiedContentStaysOnTheClipboardUntilAnotherTakesItAndPastesIntoEveryBinding) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID shelf = NewCategory(ArkID_CategoryTree, "Shelf");
  const GUID plan = NewObject("plan.txt", {work});
  const GUID seed = NewObject("seed.txt", {garden});
  const std::string both = CategoryFile("Both.category", 2, 0, {work, garden});
  const std::string target = CategoryFile("Shelf.category", 2, 0, {shelf, ArkID_MyNewClips});

  HMODULE module = LoadLibrary((LibraryDir() + "/ArkDossier.so").c_str());
  ASSERT_NE(module, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllCanUnloadNow"));
  {
    // The block ends this test's hold on the object, so that whatever keeps the library busy
    // afterwards is the clipboard's.
    Face<IShellVerb> copier = Initialised<IShellVerb>(CLSID_ShellArkDossier, {both});
    EXPECT_EQ(InvokeOffset(copier.p, kCopyContentOffset), S_OK);
  }
  // The object stays while the clipboard holds its copy: the objects of both categories.
  EXPECT_EQ(canUnload(), S_FALSE);
  Face<IDataObject> clipboard;
  ASSERT_EQ(OleGetClipboard(&clipboard.p), S_OK);
  std::string marker;
  EXPECT_TRUE(ReadDataFormat(
      clipboard.p, static_cast<CLIPFORMAT>(RegisterClipboardFormat("ShellArkDossier")), &marker));
  ASSERT_GE(marker.size(), 4u);
  // The first byte holds the length of what follows a four-byte head, so a marker of 20 bytes
  // would begin with 16. The cast keeps a byte above 127 from turning negative.
  EXPECT_EQ(static_cast<size_t>(static_cast<unsigned char>(marker[0])), marker.size() - 4);
  DataImport formats;
  // The order counts in this comparison: plan comes first because its category, Work, is bound
  // before Garden.
  EXPECT_EQ(formats.ReadIds(clipboard.p, DataFormats::kObjectSet).value_or(std::vector<GUID>()),
            (std::vector<GUID>{plan, seed}));
  // The test's own reference has to go as well, or the copy's object would outlast the clipboard's
  // hold and the last unload question would not answer S_OK.
  clipboard.Release();

  // Pasted into a file bound to two categories: both get them.
  {
    Face<IShellVerb> paster = Initialised<IShellVerb>(CLSID_ShellArkDossier, {target});
    HMENU menu = CreatePopupMenu();
    paster->QueryShellVerb(menu, 0, 1, 100, CMF_NORMAL);
    // The menu starts at id 1, so paste is item 3. It must not be greyed, since the clipboard
    // holds objects that the file can take.
    EXPECT_FALSE(GetMenuState(menu, 1 + kPasteOffset, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    EXPECT_EQ(InvokeOffset(paster.p, kPasteOffset), S_OK);
  }
  for (const GUID& category : {shelf, ArkID_MyNewClips})
    EXPECT_TRUE(Holds(category, plan) && Holds(category, seed));

  // Another takes the clipboard: the next question lets the copy's object go.
  IDataObject* other = MemoryDataObject::Make({{CF_TEXT, std::string("other\0", 6)}});
  ASSERT_EQ(OleSetClipboard(other), S_OK);
  other->Release();
  EXPECT_EQ(canUnload(), S_OK);
  // Comes last because canUnload points into this library and must not be called once it may be
  // gone.
  FreeLibrary(module);
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The server over a database that was never populated: it has no category tree at all.
class BareDatabaseTest : public servertest::CuratorServerTest {
 protected:
  // The UI application has to exist before the server's fixture starts, as the commands under test
  // raise boxes and wizards. If it cannot be made, the ASSERT returns and the base SetUp is not
  // run.
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    CuratorServerTest::SetUp();
  }
  void TearDown() override {
    // Events still waiting are handled while the server's fixture stands, and not after it has
    // been taken down.
    RunPending();
    CuratorServerTest::TearDown();
  }
};

// Mended: when My New Clips could not be found nor made, the command ended without a word.
TEST_F(BareDatabaseTest, WhenMyNewClipsCannotBeMadeTheUserIsTold) {
  MakeDatabase();
  const std::string note = home() + "/note.txt";
  ASSERT_TRUE(WriteFileAtomically(note, "note", 0644));
  // The launch itself counts as a success, so the answer is 0; the failure reaches the user
  // through the box and the maintainer through the log.
  EXPECT_EQ(shellhost::InvokeCommand("Add", {note}), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind("My New Clips could not be found or made again", 0), 0u);
  EXPECT_EQ(Boxes()[0].type & 0xF0, MB_ICONSTOP);
  EXPECT_EQ(Logged("My New Clips cannot be found or made"), 1);
  Face<ICurator> server;
  ASSERT_EQ(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                             reinterpret_cast<void**>(&server.p)),
            S_OK);
  // Read before the shutdown, while the server is still published; afterwards there might be no id
  // left to wait on.
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  ForceShutdown(server.p);
  // The reference is given up before the wait, so that this test does not hold on to a server that
  // is meant to end.
  server.Release();
  // An id of 0 means that no server is published, and then there is no process to wait for.
  if (pid) {
    EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
  }
}

// Without a database the command offers the creation wizard; declined, it adds nothing and says
// nothing more.
TEST_F(BareDatabaseTest, WithoutADatabaseTheCommandOffersTheCreationWizard) {
  const std::string note = home() + "/note.txt";
  ASSERT_TRUE(WriteFileAtomically(note, "note", 0644));
  // The driver is told what to do and started before the command, because the wizard runs inside
  // InvokeCommand and the test gets no turn until it has closed.
  tamsel::testing::WizardDriver wizard(tamsel::testing::kCreationWizard);
  wizard.Cancel();
  wizard.Start();
  EXPECT_EQ(shellhost::InvokeCommand("Add", {note}), 0);
  // Shows that the wizard did come up and was cancelled; without it, the empty results below would
  // also fit a command that did nothing at all.
  EXPECT_TRUE(wizard.Done());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(PrimaryDBExists());
  // Declining leaves no server behind either: none is published for the class.
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), 0);
}

}  // namespace
}  // namespace shelltest
