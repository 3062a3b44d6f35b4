// The main dialog's form, initialization and commands.
#include "ui/generator_dlg.h"

#include "res/resource.h"
#include "settings/settings.h"
#include "ui/about_box.h"
#include "ui/file_dialog.h"
#include "ui/message_box_reporter.h"
#include "ui/minimized_icon.h"
#include "ui/win_app.h"

namespace kestrum {

namespace {

// Overwrite prompt, no read-only box, current directory kept, long names.
constexpr DWORD kChooserFlags =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES;  // 0x20000E

// The reporter is built on first use and lives until the program exits, so the reference given to
// m_Generator stays valid as long as the dialog.
Reporter& DialogReporter() {
  static MessageBoxReporter reporter;  // holds no state
  return reporter;
}

const MessageEntry kEntries[] = {
    OnSysCommandMessage(&CGeneratorDlg::OnSysCommand),
    OnMessage(WM_PAINT, &CGeneratorDlg::OnPaint),
    OnQueryDragIconMessage(&CGeneratorDlg::OnQueryDragIcon),
    OnButtonClicked(IDC_GENERATE_FILE, &CGeneratorDlg::OnGenerateFile),
    OnButtonClicked(IDC_SELECT_OUT_FILE, &CGeneratorDlg::OnSelectOutFile),
    OnMessage(WM_CLOSE, &CGeneratorDlg::OnClose),
    OnButtonClicked(IDC_HELP_PROGRAM0, &CGeneratorDlg::OnHelpProgram0),
    OnButtonClicked(IDC_HELP_PROGRAM1, &CGeneratorDlg::OnHelpProgram1),
    OnButtonClicked(IDC_SELECT_BMP_FILE, &CGeneratorDlg::OnSelectBmpFile),
};

}  // namespace

const char kSettingsNotSavedText[] =
    "The settings could not be saved. Changes made since Kestrum started will be lost.";

// Messages without a row in kEntries, such as the IDOK and IDCANCEL buttons, go on to the
// framework dialog's table.
const MessageMap CGeneratorDlg::kMessageMap = MakeMessageMap(&CDialog::kMessageMap, kEntries);

const MessageMap* CGeneratorDlg::GetMessageMap() const {
  return &kMessageMap;
}

CGeneratorDlg::CGeneratorDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent),
      m_Generator(PlatformFileSystem(), DialogReporter()),
      m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_APP) : nullptr) {}

CGeneratorDlg::~CGeneratorDlg() = default;

// The chain stops at the first step that fails, and the fields after it keep their old values. The
// edit control is bound first, so m_HelpEditCtrl can be used once one exchange has run.
bool CGeneratorDlg::DoDataExchange(CDataExchange* dx) {
  return DDX_Control(dx, IDC_HELP_EDIT, m_HelpEditCtrl) &&
         DDX_Text(dx, IDC_OUTFILE_LABEL, m_OutFileLabel) &&
         DDX_Radio(dx, IDC_TABLE0, m_State.m_TableSelected) &&
         DDX_Text(dx, IDC_HELP_EDIT, m_HelpEditText) &&
         DDX_Radio(dx, IDC_HELP_PROGRAM0, m_State.m_HelpEditSelect);
}

bool CGeneratorDlg::OnInitDialog() {
  // The base call runs the first exchange, which binds m_HelpEditCtrl; LimitText further down
  // depends on that.
  CDialog::OnInitDialog();
  AddAboutItem();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  // Loading fills m_State only. The label and the edit text are copied from it below, and the
  // second UpdateData(false) brings them and the radio buttons to the screen.
  LoadSettings();
  m_OutFileLabel = m_State.m_DestFilePath;
  m_HelpEditCtrl.LimitText(kHelpEditLimit);
  // Any selector other than 0, including -1 for no checked button, shows the second text.
  m_HelpEditText = m_State.m_HelpEditSelect == 0 ? m_State.m_Help0Text : m_State.m_Help1Text;
  UpdateData(false);
  AddPathTips();
  m_State.m_TableImage.fill(kFreshImageByte);
  m_Generator.m_pBmpPlanes.reset();
  return true;
}

void CGeneratorDlg::AddAboutItem() {
  // FALSE asks for this window's own copy of the system menu, so the added item appears in no
  // other window.
  HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
  if (!menu) return;
  char text[256] = {};
  HINSTANCE instance = AfxGetApp() ? AfxGetApp()->m_hInstance : nullptr;
  // The text is loaded before anything is appended, so a missing string leaves no stray separator
  // behind.
  if (::LoadStringA(instance, IDS_ABOUT_MENU, text, sizeof text) <= 0) return;
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, IDM_ABOUT, text);
}

void CGeneratorDlg::AddPathTips() {
  if (!m_PathTips.Create(m_hWnd)) return;
  m_PathTips.AddControlTool(::GetDlgItem(m_hWnd, IDC_OUTFILE_LABEL), m_OutFileLabel);
  m_PathTips.AddControlTool(::GetDlgItem(m_hWnd, IDC_SELECT_BMP_FILE), m_State.m_BMPFilePath);
}

void CGeneratorDlg::UpdatePathTips() {
  m_PathTips.UpdateTipText(::GetDlgItem(m_hWnd, IDC_OUTFILE_LABEL), m_OutFileLabel);
  m_PathTips.UpdateTipText(::GetDlgItem(m_hWnd, IDC_SELECT_BMP_FILE), m_State.m_BMPFilePath);
}

bool CGeneratorDlg::LoadSettings() {
  CWinApp* app = AfxGetApp();
  // The qualifier is needed: inside the class the plain name means this member function and hides
  // the one in the namespace.
  return app && kestrum::LoadSettings(*app, m_State);
}

bool CGeneratorDlg::SaveSettings() {
  // The text on screen reaches m_Help0Text or m_Help1Text only when the user switches programs, so
  // the current edit text is passed to the save separately.
  UpdateData(true);
  CWinApp* app = AfxGetApp();
  return app && kestrum::SaveSettings(*app, m_State, m_HelpEditText);
}

void CGeneratorDlg::OnSysCommand(UINT command, LPARAM) {
  // The system uses the low four bits of a WM_SYSCOMMAND value itself, so they are masked off
  // before comparing: 0xF063 counts as 0xF060. Other commands, such as moving or closing, must
  // reach Default or the system menu stops working.
  if ((command & 0xFFF0) == IDM_ABOUT) {
    CAboutBox about;
    about.DoModal();
  } else {
    Default();
  }
}

void CGeneratorDlg::OnPaint() {
  if (!IsIconic()) {
    // Default only sets a flag. DispatchToTables reads it after this handler returns and then
    // leaves the painting to the dialog manager.
    Default();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const POINT at =
      MinimizedIconOrigin(client, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
  ::DrawIcon(dc.GetSafeHdc(), at.x, at.y, m_hIcon);
}

HICON CGeneratorDlg::OnQueryDragIcon() {
  // DispatchToTables returns this handle directly as the dialog procedure's result, unlike most
  // results, which go through DWLP_MSGRESULT.
  return m_hIcon;
}

void CGeneratorDlg::OnGenerateFile() {
  // The generator works from the fields, so the table choice and help text on screen are fetched
  // first.
  UpdateData(true);
  m_Generator.GenerateFile(m_State, m_HelpEditText);
}

void CGeneratorDlg::OnSelectOutFile() {
  CFileDialog chooser(false, "bin", m_State.m_DestFilePath, kChooserFlags,
                      "Table Files (*.bin)|*.bin||", this);
  // Fetching the controls first keeps unsaved typing: the UpdateData(false) below writes the
  // fields back and would otherwise replace new help text with the old. The chosen path is in no
  // exchanged field until it is copied to m_OutFileLabel.
  UpdateData(true);
  if (chooser.DoModal() == IDOK) {
    m_State.m_DestFilePath = chooser.GetPathName();
    m_OutFileLabel = m_State.m_DestFilePath;
  }
  UpdateData(false);
  UpdatePathTips();
}

void CGeneratorDlg::OnSelectBmpFile() {
  CFileDialog chooser(true, "bmp", m_State.m_BMPFilePath, kChooserFlags,
                      "BMP Files (*.bmp)|*.bmp||", this);
  UpdateData(true);
  // On Cancel the old path stays. No control displays this path, so a new one shows only in the
  // button's tip.
  if (chooser.DoModal() == IDOK) m_State.m_BMPFilePath = chooser.GetPathName();
  UpdateData(false);
  UpdatePathTips();
}

void CGeneratorDlg::OnHelpProgram0() {
  ShowHelpText(1, m_State.m_Help1Text, m_State.m_Help0Text);
}

void CGeneratorDlg::OnHelpProgram1() {
  ShowHelpText(0, m_State.m_Help0Text, m_State.m_Help1Text);
}

// The selector is tested as the last exchange left it, before the exchange
// below takes the radio buttons' new state.
void CGeneratorDlg::ShowHelpText(std::int32_t otherSelector, std::string& otherText,
                                 const std::string& chosenText) {
  // Example: program 1 is shown and program 0 is clicked. The selector is still 1, so the edited
  // text is stored in m_Help1Text, the exchange sets the selector to 0, and m_Help0Text is shown.
  const bool otherWasShown = m_State.m_HelpEditSelect == otherSelector;
  UpdateData(true);
  if (otherWasShown) otherText = m_HelpEditText;
  // Clear deletes only what is selected, so the selection has to come first.
  m_HelpEditCtrl.SetSel(0, 0xFFFF);
  m_HelpEditCtrl.ScrollCaret();
  m_HelpEditCtrl.Clear();
  m_HelpEditText = chosenText;
  UpdateData(false);
}

// Saves, then lets the default processing turn the close request into Cancel.
// A save that fails is said before the dialog ends, so edits are not lost unseen.
void CGeneratorDlg::OnClose() {
  UpdateData(true);
  // A failed save does not keep the dialog open: the close request goes on once the box is
  // dismissed.
  if (!SaveSettings()) AfxMessageBox(kSettingsNotSavedText, MB_ICONEXCLAMATION);
  Default();
}

}  // namespace kestrum
