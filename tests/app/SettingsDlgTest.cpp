// The settings dialog against the settings store on the headless window
// system: what it shows when it opens, what OK writes, that Cancel writes
// nothing, the PFX file chosen through the open dialog and a store that
// cannot take the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Resource.h"
#include "app/SettingsDlg.h"
#include "app/TessarineApp.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/Registry.h"
#include "platform/ui/ControlsInternal.h"
#include "platform/ui/WindowSystem.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tsr::headless::ModalShown;
using tsr::test::ReadWholeFile;

// The mask list expected when no Extensions masks are stored; the tests compare it with vector
// equality, so both the order and the exact text must match what the dialog shows and what OK
// writes back.
const std::vector<std::wstring> kBuiltInMasks = {
    L"Script Files (*.vbs,*.js,*.ps1,*.psm1,*.py)",
    L"C# Files (*.cs)",
    L"SQL Files (*.sql)",
    L"Batch Files (*.bat,*.cmd)",
    L"Configuration Files (*.reg,*.ini,*.inf)",
    L"Text Files (*.txt)",
    L"HTML Files (*.htm,*.html,*.hta,*.asp)",
    L"XML Files (*.xml)",
    L"All Files (*.*)",
};

// Each test gets a fresh temporary root, with a "program" folder for the INI file and a "config"
// folder for the registry file, and a new CTessarineApp that every dialog in the test reads from
// and writes to.
class SettingsDlgTest : public ::testing::Test {
protected:
  // Points the registry store at a file under the temporary root (see RegistryFile) and clears the
  // headless message box and file dialog logs, so the logs hold only what this test caused.
  void SetUp() override {
    fs::create_directories(m_root / "program");
    tsr::SetRegistryFolder(CString::FromUtf8((m_root / "config").string()));
    tsr::headless::ClearMessageBoxLog();
    tsr::headless::ClearFileDialogLog();
    m_app = std::make_unique<CTessarineApp>();
    m_app->SetRegistryKey(TSR_MAKER_NAME);
  }
  // Drops any modal, message box or file dialog handler a test set but never consumed, so it
  // cannot answer a later test's dialog. It also resets the static draw-using-font flag, because
  // the first test expects opening the dialog to set it to TRUE.
  void TearDown() override {
    tsr::headless::OnNextModal(nullptr);
    tsr::headless::OnNextMessageBox(nullptr);
    tsr::headless::OnNextFileDialog(nullptr);
    m_app.reset();
    tsr::SetRegistryFolder(CString());
    CTsrFontComboBox::m_bDrawUsingFont = FALSE;
  }

  // With withIni true, Wendlemar.ini exists in the program folder before the settings location is
  // chosen; the password test labels the two cases "INI" and "registry" after whether this file
  // was written.
  void Start(bool withIni, const std::string& ini = "") {
    // The temporary ofstream is closed at the end of this statement, so the file is complete
    // before ChooseSettingsLocation runs.
    if (withIni) std::ofstream(Ini()) << ini;
    m_app->ChooseSettingsLocation(CString::FromUtf8((m_root / "program").string()));
  }
  fs::path Ini() const { return m_root / "program" / "Wendlemar.ini"; }
  fs::path RegistryFile() const { return m_root / "config" / "registry"; }
  // Returns the sentinel "<absent>" when the key is not stored, which lets the tests tell a
  // missing key from an empty value.
  std::wstring Setting(LPCWSTR section, LPCWSTR key) {
    return m_app->GetSettingString(section, key, L"<absent>").str();
  }
  // Reads the masks back through the app rather than from the file, so the result is in the order
  // the store gives them.
  std::vector<std::wstring> StoredMasks() {
    CStringList list;
    m_app->ReadExtensionMasks(list);
    std::vector<std::wstring> masks;
    for (POSITION pos = list.GetHeadPosition(); pos;) masks.push_back(list.GetNext(pos).str());
    return masks;
  }
  static std::vector<std::wstring> ListItems(const CTsrEditListBox& list) {
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.GetItemText(i).str());
    return items;
  }
  // Runs the dialog; act sees it open and ends it (or leaves that to the
  // framework's Cancel when it does not).
  INT_PTR Run(CSettingsDlg& dlg, const std::function<void(ModalShown&)>& act) {
    tsr::headless::OnNextModal([&](ModalShown& shown) { act(shown); });
    return dlg.DoModal();
  }
  // Clicks the button by message, so the dialog's own handler runs just as it does for a real
  // click.
  static void Press(CSettingsDlg& dlg, int id) { dlg.GetDlgItem(id)->SendMessage(BM_CLICK); }
  // Changes the text through tsr::ControlTextEdited instead of setting the window text directly.
  static void TypeInto(CSettingsDlg& dlg, int id, LPCWSTR text) {
    tsr::ControlTextEdited(dlg.GetDlgItem(id)->m_hWnd, text);
  }

  // m_tmp is declared before m_root, so it is constructed first and m_root can take its path.
  tsr::test::TempFolder m_tmp{"tsr-settings-dlg"};
  const fs::path m_root = m_tmp.Path();
  std::unique_ptr<CTessarineApp> m_app;
};

TEST_F(SettingsDlgTest, WithNoSettingsTheDialogShowsTheDefaultsAndOKStoresThem) {
  Start(true);
  CSettingsDlg dlg;
  using Rows = std::vector<std::pair<std::wstring, std::wstring>>;
  Rows rows;
  std::vector<std::wstring> masks;
  CString sizeText, fontText, stamp;
  int sizeItems = 0, taskbar = -1;
  // The values are copied out inside act while the dialog's controls exist and are checked after
  // DoModal has returned.
  ASSERT_EQ(Run(dlg,
                [&](ModalShown& shown) {
                  EXPECT_EQ(shown.caption, CString(L"Settings"));
                  for (int i = 0; i < dlg.m_wndLanguageGrid.GetPropertyCount(); ++i) {
                    const CTsrProp* row = dlg.m_wndLanguageGrid.GetProperty(i);
                    rows.emplace_back(row->GetName().str(), CString(row->GetValue()).str());
                  }
                  masks = ListItems(dlg.m_wndMaskList);
                  sizeItems = dlg.m_wndFontSizeCombo.GetCount();
                  dlg.m_wndFontSizeCombo.GetWindowText(sizeText);
                  dlg.GetDlgItemText(1110, stamp);
                  taskbar = static_cast<int>(dlg.IsDlgButtonChecked(1053));
                  EXPECT_EQ(dlg.m_wndLanguageGrid.GetDlgCtrlID(), 1052);
                  EXPECT_TRUE(dlg.m_wndLanguageGrid.IsWindowVisible());
                  EXPECT_TRUE(dlg.m_wndLanguageGrid.IsHeaderCtrl());
                  EXPECT_EQ(dlg.m_wndLanguageGrid.GetHeaderText(0), CString(L"Language"));
                  EXPECT_EQ(dlg.m_wndLanguageGrid.GetHeaderText(1), CString(L"Extensions"));
                  EXPECT_TRUE(dlg.m_wndLanguageGrid.IsDescriptionArea());
                  EXPECT_EQ(dlg.m_wndMaskList.GetStandardButtons(), 15u);
                  EXPECT_GT(dlg.m_wndFontCombo.GetCount(), 0) << "the machine's faces are listed";
                  EXPECT_TRUE(CTsrFontComboBox::m_bDrawUsingFont);
                  // A nonzero password character means the PFX password field hides what is typed
                  // into it.
                  const tsr::ControlModel* pw = tsr::ControlOf(dlg.GetDlgItem(1109)->m_hWnd);
                  ASSERT_NE(pw, nullptr);
                  EXPECT_NE(pw->passwordChar, 0);
                  Press(dlg, IDOK);
                }),
            IDOK);
  // The grid shows what the language table reads without a key, so that
  // OK leaves .psm1 where it was.
  EXPECT_EQ(rows, (Rows{{L"VBScript", L"vbs"},
                        {L"JScript", L"js"},
                        {L"PowerShell", L"ps1,psm1"},
                        {L"HTML", L"htm,html,hta,asp"},
                        {L"C/C++", L"h,hpp,c,cpp"},
                        {L"XML", L"xml"},
                        {L"C#", L"cs"},
                        {L"SQL", L"sql"}}));
  EXPECT_EQ(masks, kBuiltInMasks);
  EXPECT_EQ(sizeItems, 6);
  EXPECT_EQ(sizeText, CString(L"10"));
  EXPECT_EQ(taskbar, BST_CHECKED);
  EXPECT_EQ(stamp, CString(TSR_DEFAULT_TIMESTAMP_URL));

  // With nothing stored, OK writes the built-in masks, so reading them back gives the same list
  // the dialog showed.
  EXPECT_EQ(StoredMasks(), kBuiltInMasks);
  struct Stored {
    LPCWSTR section, key, value;
  };
  // The last row checks that a language the grid does not show gets no key at all.
  const Stored stored[] = {
      {L"Languages", L"PowerShell", L"ps1,psm1"},
      {L"Languages", L"CPP", L"h,hpp,c,cpp"},
      {L"Languages", L"CSHARP", L"cs"},
      {L"Font", L"Size", L"10"},
      {L"Font", L"Name", L"Courier New"},
      {L"Windows7", L"TaskBar", L"1"},
      {L"Signing", L"TimestampURL", TSR_DEFAULT_TIMESTAMP_URL},
      {L"Signing", L"PFXFile", L""},
      {L"Languages", L"Python", L"<absent>"},
  };
  // The key is streamed into the failure message so a failing row can be identified.
  for (const Stored& s : stored) EXPECT_EQ(Setting(s.section, s.key), s.value) << CString(s.key).ToUtf8();
  EXPECT_EQ(ReadWholeFile(Ini()).find("Python"), std::string::npos) << "Python is neither shown nor written";
}

// Masks are stored as Mask1, Mask2 and so on; after OK the numbering must run without gaps, and no
// key may remain beyond the last one.
TEST_F(SettingsDlgTest, OKWritesTheMaskListWithoutGapsAndDeletesWhatWasStoredBeyondIt) {
  struct Case {
    const char* name;
    std::vector<std::wstring> stored;
    std::function<void(CTsrEditListBox&)> edit;
    std::vector<std::wstring> expected;
  };
  const std::vector<std::wstring> five = {L"A (*.a)", L"B (*.b)", L"C (*.c)", L"D (*.d)", L"E (*.e)"};
  // Worked example for the first case: from A to E, RemoveItem(3) drops D and leaves A, B, C, E;
  // RemoveItem(1) then drops B and leaves A, C, E. Removing index 1 first would shift D down to
  // index 2 and change which item the second call removes.
  const Case cases[] = {
      {"two of five removed",
       five,
       [](CTsrEditListBox& list) {
         list.RemoveItem(3);
         list.RemoveItem(1);
       },
       {L"A (*.a)", L"C (*.c)", L"E (*.e)"}},
      {"an empty item between masks", five, [](CTsrEditListBox& list) { list.AddItem(L"", 0, 2); }, five},
      {"a new item left empty, then one typed",
       {L"A (*.a)"},
       [](CTsrEditListBox& list) {
         // A new item is started with the first item selected, and its edit is ended while it is
         // still empty; only the item added afterwards is expected to be stored.
         list.SelectItem(0);
         list.OnNewItem();
         list.EndEditItem(TRUE);
         list.AddItem(L"Z (*.z)");
       },
       {L"A (*.a)", L"Z (*.z)"}},
      {"moved up",
       {L"A (*.a)", L"B (*.b)"},
       [](CTsrEditListBox& list) {
         list.SelectItem(1);
         list.OnMoveUp();
       },
       {L"B (*.b)", L"A (*.a)"}},
  };
  // Each case removes the INI file and starts again, so the masks written by one case cannot carry
  // into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Ini());
    Start(true);
    // The masks are written 1-based, Mask1 to MaskN, in the order given.
    for (size_t i = 0; i < c.stored.size(); ++i) {
      CString key;
      key.Format(L"Mask%d", static_cast<int>(i + 1));
      m_app->WriteSettingString(L"Extensions", key, c.stored[i].c_str());
    }
    CSettingsDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [&](ModalShown&) {
                    EXPECT_EQ(ListItems(dlg.m_wndMaskList), c.stored);
                    // The dialog remembers how many masks it read, which OK needs in order to
                    // delete the stored keys beyond the new list.
                    EXPECT_EQ(dlg.m_nMaskCount, static_cast<int>(c.stored.size()));
                    c.edit(dlg.m_wndMaskList);
                    Press(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(StoredMasks(), c.expected);
    // Checks every key from just past the new list up to one past the old list. With five stored
    // and three expected, this covers Mask4, Mask5 and Mask6; when nothing is removed, only Mask6
    // is checked.
    for (size_t n = c.expected.size() + 1; n <= c.stored.size() + 1; ++n) {
      CString key;
      key.Format(L"Mask%d", static_cast<int>(n));
      EXPECT_EQ(Setting(L"Extensions", key), L"<absent>") << key.ToUtf8();
    }
  }
}

TEST_F(SettingsDlgTest, CancelEscapeAndTheCloseBoxWriteNothing) {
  enum class How { CancelButton, Escape, CloseBox };
  for (How how : {How::CancelButton, How::Escape, How::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(how));
    fs::remove(Ini());
    // The INI file starts with a font and two masks, so every edit made below would change the
    // file if anything were written.
    Start(true, "[Font]\nName=DejaVu Sans Mono\n[Extensions]\nMask1=A (*.a)\nMask2=B (*.b)\n");
    // Byte snapshots of both stores are taken before the dialog opens, so any write at all, even
    // one rewriting the same values, makes the comparison fail.
    const std::string before = ReadWholeFile(Ini());
    const std::string registryBefore = ReadWholeFile(RegistryFile());
    CSettingsDlg dlg;
    EXPECT_EQ(Run(dlg,
                  [&](ModalShown& shown) {
                    // With the default table the third row is PowerShell.
                    dlg.m_wndLanguageGrid.EditValue(dlg.m_pLanguageRows[2], L"ps1,psd1");
                    dlg.m_wndMaskList.RemoveItem(0);
                    TypeInto(dlg, 1049, L"14");
                    TypeInto(dlg, 1109, L"typed-password");
                    // Toggles the taskbar checkbox, so every kind of control has been changed
                    // before the dialog is dismissed.
                    dlg.GetDlgItem(1053)->SendMessage(BM_CLICK);
                    switch (how) {
                      case How::CancelButton: Press(dlg, IDCANCEL); break;
                      case How::Escape: tsr::headless::PressKey(VK_ESCAPE); break;
                      case How::CloseBox: ::SendMessage(shown.dialog, WM_CLOSE, 0, 0); break;
                    }
                  }),
              IDCANCEL);
    EXPECT_EQ(ReadWholeFile(Ini()), before);
    EXPECT_EQ(ReadWholeFile(RegistryFile()), registryBefore);
    // The password typed before dismissing is not kept in memory either.
    EXPECT_EQ(Setting(L"Signing", L"PFXWord"), L"<absent>");
  }
}

TEST_F(SettingsDlgTest, TheBrowseButtonPutsTheChosenFileInTheFieldAndItsCancelChangesNothing) {
  Start(true, "[Signing]\nPFXFile=/old/cert.pfx\n");
  CSettingsDlg dlg;
  CString afterPick, afterCancel, sizeAfterPick;
  ASSERT_EQ(Run(dlg,
                [&](ModalShown& shown) {
                  // What was typed before the browse survives it.
                  TypeInto(dlg, 1049, L"14");
                  // The handler checks the request and answers with one chosen path, which the
                  // dialog must put into the PFX file field.
                  tsr::headless::OnNextFileDialog([&](const tsr::FileDialogRequest& r) {
                    EXPECT_TRUE(r.open);
                    EXPECT_EQ(r.owner, shown.dialog);
                    EXPECT_EQ(r.filter, CString(L"pfx files (*.pfx)|*.pfx||"));
                    // Only the low 16 bits of the flags are compared.
                    EXPECT_EQ(r.flags & 0xFFFF, 4098u);
                    return std::optional<tsr::FileDialogAnswer>(tsr::FileDialogAnswer{{L"/home/u/new cert.pfx"}, 1});
                  });
                  Press(dlg, 1045);
                  dlg.GetDlgItemText(1108, afterPick);
                  dlg.m_wndFontSizeCombo.GetWindowText(sizeAfterPick);
                  // Answering with nullopt dismisses the file dialog without a choice, and the
                  // field must keep the path picked before.
                  tsr::headless::OnNextFileDialog([](const tsr::FileDialogRequest&) { return std::nullopt; });
                  Press(dlg, 1045);
                  dlg.GetDlgItemText(1108, afterCancel);
                  Press(dlg, IDOK);
                }),
            IDOK);
  // Both presses of the browse button open a file dialog, including the one that is cancelled.
  EXPECT_EQ(tsr::headless::FileDialogLog().size(), 2u);
  EXPECT_EQ(afterPick, CString(L"/home/u/new cert.pfx"));
  EXPECT_EQ(sizeAfterPick, CString(L"14"));
  EXPECT_EQ(afterCancel, CString(L"/home/u/new cert.pfx"));
  EXPECT_EQ(Setting(L"Signing", L"PFXFile"), L"/home/u/new cert.pfx");
}

TEST_F(SettingsDlgTest, TheTypedPasswordIsKeptInMemoryAndReachesNoSettingsFile) {
  for (bool withIni : {true, false}) {
    SCOPED_TRACE(withIni ? "INI" : "registry");
    fs::remove(Ini());
    // A new app each round drops any password the previous round kept in memory, so the round
    // without an INI file cannot pass on a leftover value.
    m_app = std::make_unique<CTessarineApp>();
    m_app->SetRegistryKey(TSR_MAKER_NAME);
    Start(withIni);
    CSettingsDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [&](ModalShown&) {
                    TypeInto(dlg, 1109, L"pa55-typed-w0rd");
                    TypeInto(dlg, 1107, L"My Signing Cert");
                    Press(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(Setting(L"Signing", L"PFXWord"), L"pa55-typed-w0rd");
    EXPECT_EQ(Setting(L"Signing", L"LocalCertificate"), L"My Signing Cert");
    for (const fs::path& file : {Ini(), RegistryFile()}) {
      const std::string bytes = ReadWholeFile(file);
      EXPECT_EQ(bytes.find("pa55"), std::string::npos) << file;
      // Searches for the UTF-16 little-endian bytes of the password's first four characters, 7
      // bytes in all. The literal is split so that "\0" followed by "5" is not read as the single
      // octal escape "\05".
      EXPECT_EQ(bytes.find("p\0a\0"
                           "5\0"
                           "5",
                           0, 7),
                std::string::npos)
          << file << " (as UTF-16)";
    }
    // The next dialog of the run shows it again.
    CSettingsDlg again;
    CString shown;
    // act does not end this dialog, so the framework's Cancel closes it; its return value is not
    // needed.
    Run(again, [&](ModalShown&) { again.GetDlgItemText(1109, shown); });
    EXPECT_EQ(shown, CString(L"pa55-typed-w0rd"));
  }
}

// The password shown belongs to the PFX file shown: choosing another file
// and leaving the password as it was does not hand it to the new file; one
// typed with the new file is that file's.
TEST_F(SettingsDlgTest, APasswordBelongsToThePfxFileItWasGivenWith) {
  // Without an INI file the settings go to the registry file; a file and its password are stored
  // first. The cases run in order on the same app, so each one starts from what the case before it
  // left.
  Start(false);
  m_app->WriteSettingString(L"Signing", L"PFXFile", L"/certs/a.pfx");
  m_app->WriteSettingString(L"Signing", L"PFXWord", L"a-word");
  struct Case {
    const wchar_t* file;
    const wchar_t* typed;  // null: the password field left as it was
    const wchar_t* password;
  } cases[] = {
      {L"/certs/b.pfx", nullptr, L"<absent>"},
      {L"/certs/a.pfx", nullptr, L"a-word"},
      {L"/certs/c.pfx", L"c-word", L"c-word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.file).ToUtf8());
    CSettingsDlg dlg;
    ASSERT_EQ(Run(dlg,
                  [&](ModalShown&) {
                    TypeInto(dlg, IDC_PFX_FILE, c.file);
                    if (c.typed) TypeInto(dlg, IDC_PFX_PASSWORD, c.typed);
                    Press(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(Setting(L"Signing", L"PFXWord"), c.password);
  }
}

TEST_F(SettingsDlgTest, AFaceTheMachineLacksStaysUnlessAnotherIsChosen) {
  struct Case {
    const char* name;
    const wchar_t* stored;
    const wchar_t* chosen;  // null: none chosen
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"missing face, none chosen", L"Courier New", nullptr, L"Courier New"},
      {"face whose name begins an installed one", L"DejaVu", nullptr, L"DejaVu"},
      {"missing face, another chosen", L"Courier New", L"DejaVu Sans Mono", L"DejaVu Sans Mono"},
      {"installed face kept", L"DejaVu Sans Mono", nullptr, L"DejaVu Sans Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Ini());
    // The INI file names only the font face, so every other setting keeps its default.
    Start(true, "[Font]\nName=" + CString(c.stored).ToUtf8() + "\n");
    CSettingsDlg dlg;
    bool installedSelected = false;
    CTsrFontDesc* selected = nullptr;
    ASSERT_EQ(Run(dlg,
                  [&](ModalShown&) {
                    // A failed ASSERT only leaves act, so the dialog is then ended by Cancel and
                    // the outer ASSERT for IDOK also fails.
                    ASSERT_NE(dlg.m_wndFontCombo.FindStringExact(-1, L"DejaVu Sans Mono"), CB_ERR)
                        << "the test's fonts are installed";
                    selected = dlg.m_wndFontCombo.GetSelFont();
                    // Records whether the face shown as selected is exactly the stored one.
                    installedSelected = selected && selected->m_strName == c.stored;
                    // Chooses the item at the index of the given face, as a user picking it from
                    // the list would.
                    if (c.chosen)
                      tsr::ControlItemChosen(dlg.m_wndFontCombo.m_hWnd,
                                             dlg.m_wndFontCombo.FindStringExact(-1, c.chosen));
                    Press(dlg, IDOK);
                  }),
              IDOK);
    // Only "DejaVu Sans Mono" counts as installed here. "DejaVu" only begins that name and must
    // not be matched to it.
    const bool installed = CString(c.stored) == L"DejaVu Sans Mono";
    EXPECT_EQ(installedSelected, installed);
    if (!installed) {
      EXPECT_EQ(selected, nullptr) << "no face is shown as chosen";
    }
    EXPECT_EQ(Setting(L"Font", L"Name"), c.expected);
  }
}

TEST_F(SettingsDlgTest, SettingsTheStoreCouldNotWriteAreReportedAndTheDialogStaysOpen) {
  Start(true);
  // The settings file turned into a folder after start-up: nothing can be
  // written there any more.
  fs::remove(Ini());
  // A folder at the INI file's path makes every write to that file fail.
  fs::create_directory(Ini());
  CSettingsDlg dlg;
  std::vector<CString> messages;
  // Starts as true, so the check below fails if act never reaches the point that sets it.
  bool endedAfterOK = true;
  ASSERT_EQ(Run(dlg,
                [&](ModalShown& shown) {
                  // The handler dismisses the error box with OK and records its text and owner.
                  tsr::headless::OnNextMessageBox([&](const tsr::headless::MessageBoxShown& box) {
                    messages.push_back(box.text);
                    EXPECT_EQ(box.owner, shown.dialog);
                    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
                    return IDOK;
                  });
                  Press(dlg, IDOK);
                  // The dialog must still be open after the failed OK; Cancel below then ends it,
                  // which is why Run returns IDCANCEL.
                  endedAfterOK = tsr::DialogEnded(shown.dialog);
                  EXPECT_TRUE(dlg.IsWindowVisible());
                  Press(dlg, IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_FALSE(endedAfterOK);
  ASSERT_EQ(messages.size(), 1u);
  const CString& text = messages[0];
  // A position of 0 means the message starts with this sentence and the INI file's path.
  EXPECT_EQ(text.Find(L"These settings could not be saved to " + CString::FromUtf8(Ini().string())), 0)
      << text.ToUtf8();
  // Failed settings are named as section/key; the masks are named by their section, Extensions,
  // alone.
  for (LPCWSTR key :
       {L"Font/Name", L"Font/Size", L"Windows7/TaskBar", L"Extensions", L"Languages/SQL", L"Signing/TimestampURL"})
    EXPECT_GE(text.Find(key), 0) << CString(key).ToUtf8();
  EXPECT_LT(text.Find(L"PFXWord"), 0) << "the password is kept in memory, which cannot fail";
}

// The accepted range runs from 1 to 1638. The cases cover both ends, 1639 just past the top, zero,
// a negative number, text, an empty field, and a value with spaces around it, which is stored as
// 13.
TEST_F(SettingsDlgTest, OKRefusesAFontSizeNoFontCanHaveAndKeepsTheField) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;  // null: refused
  } cases[] = {{L"100000", nullptr}, {L"0", nullptr}, {L"-3", nullptr},   {L"twelve", nullptr}, {L"", nullptr},
               {L"1639", nullptr},   {L"1", L"1"},    {L"1638", L"1638"}, {L" 13 ", L"13"}};
  Start(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    // Each case resets the stored size to 10, so "nothing is written" can be checked against a
    // known value.
    m_app->WriteSettingString(L"Font", L"Size", L"10");
    CSettingsDlg dlg;
    std::vector<CString> messages;
    bool endedAfterOK = true;
    CString fieldAfter;
    HWND focusAfter = nullptr, sizeField = nullptr;
    const INT_PTR answer = Run(dlg, [&](ModalShown& shown) {
      tsr::headless::OnNextMessageBox([&](const tsr::headless::MessageBoxShown& box) {
        messages.push_back(box.text);
        return IDOK;
      });
      TypeInto(dlg, 1049, c.typed);
      Press(dlg, IDOK);
      endedAfterOK = tsr::DialogEnded(shown.dialog);
      // An accepted size has already ended the dialog, so only refused cases read the field and
      // the focus.
      if (endedAfterOK) return;
      dlg.GetDlgItemText(1049, fieldAfter);
      focusAfter = ::GetFocus();
      sizeField = dlg.GetDlgItem(1049)->m_hWnd;
      Press(dlg, IDCANCEL);
    });
    if (c.stored) {
      EXPECT_EQ(answer, IDOK);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(Setting(L"Font", L"Size"), c.stored);
      continue;
    }
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(endedAfterOK) << "the dialog stays open";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString(L"The font size must be a whole number of points from 1 to 1638."));
    EXPECT_EQ(fieldAfter, CString(c.typed)) << "the field keeps what was typed";
    EXPECT_EQ(focusAfter, sizeField) << "the field has the keyboard";
    EXPECT_EQ(Setting(L"Font", L"Size"), L"10") << "nothing is written";
  }
}

// After a refused value, OK is pressed again, and the dialog must then accept the mended value.
TEST_F(SettingsDlgTest, AValueTheStoreRefusesIsReportedAndOKWorksOnceItIsMended) {
  Start(true);
  CSettingsDlg dlg;
  std::vector<CString> messages;
  ASSERT_EQ(Run(dlg,
                [&](ModalShown& shown) {
                  tsr::headless::OnNextMessageBox([&](const tsr::headless::MessageBoxShown& box) {
                    messages.push_back(box.text);
                    return IDOK;
                  });
                  // A line break cannot be kept in a settings file.
                  TypeInto(dlg, 1110, L"http://ts.example/\r\nx=1");
                  Press(dlg, IDOK);
                  // A refused value leaves the dialog open so it can be corrected.
                  EXPECT_FALSE(tsr::DialogEnded(shown.dialog));
                  TypeInto(dlg, 1110, L"http://ts.example/");
                  Press(dlg, IDOK);
                }),
            IDOK);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_GE(messages[0].Find(L"Signing/TimestampURL"), 0);
  EXPECT_LT(messages[0].Find(L"Font/Name"), 0) << "only what failed is named";
  EXPECT_EQ(Setting(L"Signing", L"TimestampURL"), L"http://ts.example/");
  // Reading the masks back after the two presses of OK still gives the built-in list.
  EXPECT_EQ(StoredMasks(), kBuiltInMasks) << "the second OK wrote the masks again, once";
}

}  // namespace
