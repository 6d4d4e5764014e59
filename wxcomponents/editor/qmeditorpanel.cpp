/*
 * Builds the editor panel from an XRC layout, puts four form pages and a tree into it, and turns
 * button and menu events into calls on the shared QMEditor. The editor holds the state that the
 * handlers test (mGUIState, mCurrentModel, mCurrentTest); the panel shows and hides pages and
 * reads the model form. Members are cleared first, then the editor is set, and only then are the
 * controls created, because the tree is bound to an editor method. Exporting the database is the
 * one longer dialogue that runs here.
 */
#include "wxcomponents/editor/qmeditorpanel.h"

#include "wxcomponents/modelsdb/metadatatreeitem.h"
#include "wxcomponents/editor/newfactorypath.h"
#include "wxcomponents/editor/newmachinemodel.h"
#include "wxcomponents/editor/newmeasurement.h"
#include "wxcomponents/editor/newtest.h"
#include "wxcomponents/widgets/wizardpanels.h"
#include "wxcomponents/editor/qmeditor.h"
#include "wxcomponents/modelsdb/qmeditorrows.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/widgets/textlimit.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/scrolwin.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace {

// Parent for the message boxes and choosers; null while there is no application object.
wxWindow* topWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// The image file filter of the add-image chooser.
const std::wstring& imageFileFilter() {
  static const std::wstring sFilter =
      L"All Files (*.*)|*.*|PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|"
      L"TIFF files (*.tiff)|*.tiff|PCX files (*.pcx)|*.pcx";
  return sFilter;
}

// An image of the file, its type detected from the content; invalid when the
// file is no image the library reads or a picture too large to be taken
// (rRefusal then says why). No log box for the library's complaints.
wxImage loadAnyImage(const wxString& pPath, wxString& rRefusal) {
  wxLogNull lQuiet;
  rRefusal.clear();
  // A missing file gives an invalid image with an empty rRefusal, just like an unreadable format.
  // Callers can tell only the refused pictures apart, by their text.
  if (!wxFileName::FileExists(pPath)) return wxImage();
  return kvo::loadImageFromFile(pPath, &rRefusal);
}

void showImageError(const wxString& pText) {
  kvo::userDialogs().messageBox(pText, L"Error", wxOK | wxICON_ERROR | wxCENTRE, topWindow());
}

// The picture of pPath is not taken: too large, or of no format read.
void refuseImage(const wxString& pPath, const wxString& pRefusal) {
  if (pRefusal.empty())
    showImageError(L"The image file format of '" + pPath + L"' is unsupported!");
  else
    showImageError(wxString::Format(_("The image '%s' is not taken. %s"), pPath, pRefusal));
}

// The tree's store without its default order (containers before leaves):
// the lines keep the order they were appended in.
class AppendOrderStore : public wxDataViewTreeStore {
 public:
  bool HasDefaultCompare() const override { return false; }
};

}  // namespace

// Creation by class name goes through the default constructor, which only clears the members: no
// editor is set and no controls are made.
wxIMPLEMENT_DYNAMIC_CLASS(QMEditorPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(QMEditorPanel, wxPanel)
  EVT_MENU(QMEditorPanel::ID_CREATE_MODEL, QMEditorPanel::onCreateModel)
  EVT_MENU(QMEditorPanel::ID_REMOVE_MODEL, QMEditorPanel::onRemoveModel)
  EVT_MENU(QMEditorPanel::ID_MODIFY_MODEL, QMEditorPanel::onModifyModel)
  EVT_BUTTON(XRCID("ID_QMEDITORPANEL_ADDMODELBT"), QMEditorPanel::onCreateModel)
  EVT_BUTTON(XRCID("ID_QMEDITORPANEL_EXPORTDATABASEBT"), QMEditorPanel::onExportDatabase)
  EVT_BUTTON(XRCID("ID_NEWMODEL_SAVEMODELBT"), QMEditorPanel::onSaveModel)
  EVT_BUTTON(XRCID("ID_NEWMODEL_CANCELBT"), QMEditorPanel::onCancelModel)
  EVT_BUTTON(XRCID("ID_NEWMODEL__REMOVEALLIMAGESBT"), QMEditorPanel::onRemoveAllModelImages)
  EVT_BUTTON(XRCID("ID_NEWMODEL_REMOVEMODELIMAGEBT"), QMEditorPanel::onRemoveModelImage)
  EVT_BUTTON(XRCID("ID_NEWMODEL_ADDMODELIMAGEBT"), QMEditorPanel::onAddModelImage)
  EVT_UPDATE_UI(XRCID("ID_QMEDITORPANEL_ADDMODELBT"), QMEditorPanel::onUpdateAddModel)
  EVT_MENU(QMEditorPanel::ID_ADD_TEST, QMEditorPanel::onAddTest)
  EVT_BUTTON(XRCID("ID_QMEDITORPANEL_ADDTESTBT"), QMEditorPanel::onAddTest)
  EVT_UPDATE_UI(XRCID("ID_QMEDITORPANEL_ADDTESTBT"), QMEditorPanel::onUpdateAddTest)
  EVT_MENU(QMEditorPanel::ID_REMOVE_TEST, QMEditorPanel::onRemoveTest)
  EVT_MENU(QMEditorPanel::ID_MODIFY_TEST, QMEditorPanel::onModifyTest)
  EVT_FILEPICKER_CHANGED(XRCID("ID_NEWTEST_MACHINEIMAGEDETAILFP"), QMEditorPanel::onImageDetailFileChanged)
  EVT_BUTTON(XRCID("ID_NEWTEST_NEXTIMAGEBT"), QMEditorPanel::onNextImage)
  EVT_BUTTON(XRCID("ID_NEWTEST_PREVIOUSIMAGEBT"), QMEditorPanel::onPreviousImage)
  EVT_BUTTON(XRCID("ID_NEWTEST_SAVETESTBT"), QMEditorPanel::onSaveTest)
  EVT_BUTTON(XRCID("ID_NEWTEST_CANCELTESTBT"), QMEditorPanel::onCancelTest)
  EVT_MENU(QMEditorPanel::ID_ADD_MEASURE, QMEditorPanel::onAddMeasure)
  EVT_UPDATE_UI(XRCID("ID_QMEDITORPANEL_ADDMEASUREBT"), QMEditorPanel::onUpdateAddMeasure)
  EVT_BUTTON(XRCID("ID_QMEDITORPANEL_ADDMEASUREBT"), QMEditorPanel::onAddMeasure)
  EVT_MENU(QMEditorPanel::ID_REMOVE_MEASURE, QMEditorPanel::onRemoveMeasure)
  EVT_MENU(QMEditorPanel::ID_MODIFY_MEASURE, QMEditorPanel::onModifyMeasure)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT"), QMEditorPanel::onSaveMeasure)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT"), QMEditorPanel::onCancelMeasure)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_ADDTHRESHOLDBT"), QMEditorPanel::onAddThreshold)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_REMOVETHRESHOLDBT"), QMEditorPanel::onRemoveThreshold)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT"), QMEditorPanel::onRemoveAllThresholds)
  EVT_COMBOBOX(XRCID("ID_NEWMEASUREMENT_SIGNALCB"), QMEditorPanel::onConsumeCommand)
  EVT_COMBOBOX(XRCID("ID_NEWMEASUREMENT_INPUTDEVICECB"), QMEditorPanel::onConsumeCommand)
  EVT_COMBOBOX(XRCID("ID_NEWMEASUREMENT_AXISCB"), QMEditorPanel::onConsumeCommand)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_SIMULATEMEASUREMENTBT"), QMEditorPanel::onSimulateMeasurement)
  EVT_BUTTON(XRCID("ID_NEWMEASUREMENT_REFRESHDEVICELISTBT"), QMEditorPanel::onRefreshDeviceList)
wxEND_EVENT_TABLE()
// clang-format on

QMEditorPanel::QMEditorPanel() { initMembers(); }

// Only the parent is used; the id, position, size and style arguments are ignored, since the
// window comes from the layout resource. SetParent has to precede CreateControls, which passes
// GetParent() to the loader.
QMEditorPanel::QMEditorPanel(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  initMembers();
  mEditor = &QMEditor::getInstance();
  SetParent(pParent);
  CreateControls();
  Centre(wxBOTH);
}

QMEditorPanel::~QMEditorPanel() {
  // The editor must not reach a panel that is going.
  if (mEditor && mEditor->getPanel() == this) mEditor->setPanel(nullptr);
  // These menus are popped up and never attached to a menu bar, so no window owns them. For a
  // panel without controls the pointers are null and delete does nothing. The pages and the tree
  // are child windows, which wxWidgets destroys itself.
  delete mRootMenu;
  delete mModelMenu;
  delete mTestMenu;
  delete mMeasureMenu;
}

// The null values matter after CreateControls has stopped early: the show methods, hidePages and
// the tree accessors test them and then do nothing or return an empty result.
void QMEditorPanel::initMembers() {
  mModelsTreeHolder = nullptr;
  mAddModelButton = nullptr;
  mAddTestButton = nullptr;
  mAddMeasureButton = nullptr;
  mExportDatabaseButton = nullptr;
  mParentEmbeddedPanel = nullptr;
  mTitlePanel = nullptr;
  mTitleText = nullptr;
  mEmbeddedPanel = nullptr;
  mRootItem = wxDataViewItem();
  mModelPage = nullptr;
  mFactoryPathPage = nullptr;
  mTestPage = nullptr;
  mMeasurePage = nullptr;
  mModelsTree = nullptr;
  mRootMenu = nullptr;
  mModelMenu = nullptr;
  mTestMenu = nullptr;
  mMeasureMenu = nullptr;
  mEditor = nullptr;
}

void QMEditorPanel::CreateControls() {
  // The resource creates the window for this existing object. If that fails, a bare panel is
  // created unless a window already exists, so that the constructor's Centre call still has a real
  // window.
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), "ID_QMEDITORPANEL")) {
    wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
    if (!GetHandle()) Create(GetParent(), wxID_ANY);
    return;
  }
  mModelsTreeHolder = kvo::findControl<wxPanel>(this, "ID_QMEDITORPANEL_MODELDV");
  mAddModelButton = kvo::findControl<wxButton>(this, "ID_QMEDITORPANEL_ADDMODELBT");
  mAddTestButton = kvo::findControl<wxButton>(this, "ID_QMEDITORPANEL_ADDTESTBT");
  mAddMeasureButton = kvo::findControl<wxButton>(this, "ID_QMEDITORPANEL_ADDMEASUREBT");
  mExportDatabaseButton = kvo::findControl<wxButton>(this, "ID_QMEDITORPANEL_EXPORTDATABASEBT");
  mParentEmbeddedPanel = kvo::findControl<wxPanel>(this, "ID_QMEDITORPANEL_PARENTEMBEDDEDGUIPANELP");
  mTitlePanel = kvo::findControl<wxPanel>(this, "ID_QMEDITORPANEL_TITLEPANELP");
  mTitleText = kvo::findControl<wxStaticText>(this, "ID_QMEDITORPANEL_TITLEST");
  mEmbeddedPanel = kvo::findControl<wxPanel>(this, "ID_QMEDITORPANEL_EMBEDDEDGUIPANELP");
  // All nine controls are required, which lets the code below use them without further tests. If
  // one is missing, no page, tree or menu is created and the page pointers stay null.
  if (!mModelsTreeHolder || !mEmbeddedPanel || !mParentEmbeddedPanel || !mTitlePanel || !mTitleText ||
      !mAddModelButton || !mAddTestButton || !mAddMeasureButton || !mExportDatabaseButton) {
    wxLogError("The layout ID_QMEDITORPANEL lacks a control of the editor panel.");
    return;
  }
  // The forms keep their sizes in a small page and scroll; the buttons
  // beside them keep theirs.
  if (wxScrolledWindow* lScrolled = dynamic_cast<wxScrolledWindow*>(mParentEmbeddedPanel)) {
    // A scroll rate of 0 would switch scrolling off. The small minimum size lets the outer sizer
    // shrink this area below the size of the forms.
    lScrolled->SetScrollRate(10, 10);
    lScrolled->SetMinSize(wxSize(100, 100));
  }
  // A sizer that comes with the layout is kept, as SetSizer would replace it.
  if (!mEmbeddedPanel->GetSizer()) mEmbeddedPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
  if (!mModelsTreeHolder->GetSizer()) mModelsTreeHolder->SetSizer(new wxBoxSizer(wxVERTICAL));

  // The four pages share one sizer, each with proportion 1. A sizer gives no room to hidden
  // windows, so a page shown alone fills the whole area.
  wxSizer* lPages = mEmbeddedPanel->GetSizer();
  mModelPage = new NewMachineModel(mEmbeddedPanel, ID_MODEL_PAGE, wxDefaultPosition, wxSize(600, 300), wxTAB_TRAVERSAL);
  lPages->Add(mModelPage, 1, wxEXPAND, 0);
  mTestPage = new NewTest(mEmbeddedPanel, ID_TEST_PAGE, _("NewTest"), wxDefaultPosition, wxSize(600, 400),
                          wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE);
  lPages->Add(mTestPage, 1, wxEXPAND, 0);
  mMeasurePage = new NewMeasurement(mEmbeddedPanel, ID_MEASURE_PAGE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  lPages->Add(mMeasurePage, 1, wxEXPAND, 0);
  mFactoryPathPage = new NewFactoryPath(mEmbeddedPanel, ID_FACTORYPATH_PAGE, wxDefaultPosition, wxSize(400, 300),
                                        wxTAB_TRAVERSAL | wxBORDER_NONE);
  lPages->Add(mFactoryPathPage, 1, wxEXPAND, 0);

  mModelsTree = new wxDataViewTreeCtrl(mModelsTreeHolder, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxDV_NO_HEADER | wxDV_ROW_LINES);
  // The pointer holds the store's first reference and AssociateModel adds the tree's own, so the
  // store survives the end of this method and goes with the tree.
  wxObjectDataPtr<AppendOrderStore> lStore(new AppendOrderStore);
  mModelsTree->AssociateModel(lStore.get());
  mModelsTreeHolder->GetSizer()->Add(mModelsTree, 1, wxEXPAND | wxALL, 2);
  wxImageList* lImages = new wxImageList(16, 16, true, 1);
  lImages->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
  // AssignImageList hands the list over to the tree, so it must not be deleted here.
  mModelsTree->AssignImageList(lImages);
  mModelsTree->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &QMEditorPanel::onTreeStartEditing, this);

  // The ids are those of the EVT_MENU entries above. The tree pops the menus up, and their command
  // events travel up its parents to this panel's table, so a new entry needs both an Append here
  // and a line in the table.
  mRootMenu = new wxMenu;
  mRootMenu->Append(ID_CREATE_MODEL, _("&Create Model"));
  mModelMenu = new wxMenu;
  mModelMenu->Append(ID_MODIFY_MODEL, _("&Modify Model"));
  mModelMenu->Append(ID_ADD_TEST, _("&Add Test"));
  mModelMenu->AppendSeparator();
  mModelMenu->Append(ID_REMOVE_MODEL, _("&Remove Model"));
  mTestMenu = new wxMenu;
  mTestMenu->Append(ID_MODIFY_TEST, _("&Modify Test"));
  mTestMenu->Append(ID_ADD_MEASURE, _("&Add Measure"));
  mTestMenu->AppendSeparator();
  mTestMenu->Append(ID_REMOVE_TEST, _("&Remove Test"));
  mMeasureMenu = new wxMenu;
  mMeasureMenu->Append(ID_MODIFY_MEASURE, _("&Modify Measure"));
  mMeasureMenu->AppendSeparator();
  mMeasureMenu->Append(ID_REMOVE_MEASURE, _("&Remove Measure"));

  mModelsTree->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &QMEditorPanel::onTreeContextMenu, this);
  // Selection changes go straight to the editor and not through a panel handler, so mEditor must
  // be set by now and must outlive the tree.
  mModelsTree->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &QMEditor::onModelsTreeSelectionChanged, mEditor);

  mTitlePanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  mTitleText->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
  wxFont lFont = mTitleText->GetFont();
  lFont.SetPointSize(12);
  lFont.SetWeight(wxFONTWEIGHT_BOLD);
  mTitleText->SetFont(lFont);

  const struct {
    wxButton* mButton;
    wxString mLabel;
  } sButtons[] = {{mAddModelButton, _("Create\nNew\nModel")},
                  {mAddTestButton, _("Add\nTest")},
                  {mAddMeasureButton, _("Add\nMeasure")},
                  {mExportDatabaseButton, _("Export\nDatabase\nTo\nFile")}};
  // The style bits are added to those the layout has set. The line breaks in the labels keep the
  // buttons narrow.
  for (const auto& rEntry : sButtons) {
    rEntry.mButton->SetWindowStyleFlag(rEntry.mButton->GetWindowStyleFlag() | wxBU_LEFT | wxBU_RIGHT);
    rEntry.mButton->SetLabel(rEntry.mLabel);
  }
  mTitleText->SetLabel(_("Editing"));
  // The pages were created visible; the panel starts with an empty form area until one of the show
  // methods is called.
  hidePages();
}

// Showing or hiding a window does not rearrange its neighbours, so the show methods and hidePages
// end here. FitInside recomputes the scrollable size, which differs from page to page.
void QMEditorPanel::layOutPages() {
  if (mParentEmbeddedPanel) {
    mParentEmbeddedPanel->Layout();
    mParentEmbeddedPanel->FitInside();
  }
  if (mEmbeddedPanel) mEmbeddedPanel->Layout();
}

// The other pages are not hidden here. Call hidePages first when switching, or two pages share the
// area.
void QMEditorPanel::showModelPage() {
  if (!mModelPage) return;
  mModelPage->Show();
  mTitleText->SetLabelText(L"Editing Model");
  mTitlePanel->Show();
  layOutPages();
}

// The title is read from the editor's current model at this moment, so that must be set before the
// call; a later change of the name does not update the title.
void QMEditorPanel::showTestPage() {
  if (!mTestPage) return;
  mTestPage->Show();
  // The names as written: an "&" in one is no mnemonic.
  mTitleText->SetLabelText(L"Editing Test for Model '" + kvo::toUnicode(mEditor->mCurrentModel.NAME) + L"'");
  mTitlePanel->Show();
  layOutPages();
}

// Needs both the current test and the current model in the editor: test "Idle" on model "Pump"
// gives "Editing Measure for Test 'Idle' on Model 'Pump'".
void QMEditorPanel::showMeasurePage() {
  if (!mMeasurePage) return;
  mMeasurePage->Show();
  mTitleText->SetLabelText(L"Editing Measure for Test '" + kvo::toUnicode(mEditor->mCurrentTest.NAME) +
                           L"' on Model '" + kvo::toUnicode(mEditor->mCurrentModel.NAME) + L"'");
  mTitlePanel->Show();
  layOutPages();
}

// The casts give the braced list a single element type. Null entries are skipped, so the call also
// works on a panel whose controls were not created.
void QMEditorPanel::hidePages() {
  for (wxWindow* lWindow : {static_cast<wxWindow*>(mTitlePanel), static_cast<wxWindow*>(mModelPage),
                            static_cast<wxWindow*>(mTestPage), static_cast<wxWindow*>(mFactoryPathPage),
                            static_cast<wxWindow*>(mMeasurePage)})
    if (lWindow) lWindow->Hide();
  layOutPages();
}

wxDataViewItem QMEditorPanel::getSelectedItem() const {
  return mModelsTree ? mModelsTree->GetSelection() : wxDataViewItem();
}

// Returns null for an invalid item, for an item without data and for data of another type, so
// callers must test the result.
MetadataTreeItem* QMEditorPanel::getMetadataItem(const wxDataViewItem& pItem) const {
  if (!mModelsTree || !pItem.IsOk()) return nullptr;
  return dynamic_cast<MetadataTreeItem*>(mModelsTree->GetItemData(pItem));
}

MetadataTreeItem* QMEditorPanel::getSelectedMetadataItem() const { return getMetadataItem(getSelectedItem()); }

// Without a model page rModel keeps the name it had.
void QMEditorPanel::readModelName(ModelTuple& rModel) const {
  if (mModelPage) rModel.NAME = kvo::toANSI(mModelPage->mModelNameText->GetValue().ToStdWstring());
}

// Adds to rImages without clearing it, in the order of the list. An entry with key 12 yields ID_PK
// 12 and its name, without loading a picture; an entry that is only a path, as onAddModelImage
// appends it, is read from its file.
void QMEditorPanel::readModelImages(std::vector<ImageTuple>& rImages) const {
  if (!mModelPage) return;
  wxListBox* lList = mModelPage->mImagesList;
  for (unsigned i = 0; i < lList->GetCount(); ++i) {
    ImageTuple lImage;
    // Client objects may only be asked for in a list that holds such objects, hence the test
    // before GetClientObject.
    const auto* lStored =
        lList->HasClientObjectData() ? dynamic_cast<const MetadataImageItem*>(lList->GetClientObject(i)) : nullptr;
    // A key of -1 marks an image that has no stored row yet, so it takes the file branch as well.
    if (lStored && lStored->getKey() != -1) {
      lImage.ID_PK = lStored->getKey();
      lImage.NAME = kvo::toANSI(lList->GetString(i).ToStdWstring());
    } else {
      kvo::loadImageFile(lList->GetString(i).ToStdWstring(), lImage);
    }
    rImages.push_back(lImage);
  }
}

// The menus are reused, so the title is set anew each time. When mMenuHook is set it receives the
// menu instead of PopupMenu, which would wait for the user.
void QMEditorPanel::showContextMenu(wxMenu* pMenu, const wxString& pTitle) {
  pMenu->SetTitle(pTitle);
  if (mMenuHook) {
    mMenuHook(pMenu, pTitle);
    return;
  }
  mModelsTree->PopupMenu(pMenu);
}

// --- handlers: each consumes its event (no Skip) and hands the action on.

void QMEditorPanel::onCreateModel(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->startNewModelEditing(); });
}

void QMEditorPanel::onRemoveModel(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->removeSelectedModel(); });
}

void QMEditorPanel::onModifyModel(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->startModelEditing(); });
}

// Runs in fixed steps: refuse during an edit, ask for the file, complete its name, export, then
// report. A copy that worked and a database that could be reopened are separate results, so either
// can fail alone.
void QMEditorPanel::onExportDatabase(wxCommandEvent&) {
  // The export can leave the editor without its database (see mAttachError), so no transaction may
  // be open when it starts.
  if (QueryEngine::getInstance().getTransactionCount() > 0) {
    kvo::userDialogs().messageBox(_("The database cannot be exported during an edit: save or cancel the edit first."),
                                  _("Warning"), wxOK | wxICON_WARNING, topWindow());
    return;
  }
  FileChooser lChooser;
  lChooser.setParent(topWindow());
  lChooser.setMessage(_("Select the file to export the Machines database to").ToStdWstring());
  lChooser.setWildcard(L"FDB files (*.fdb)|*.fdb");
  lChooser.setStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  std::wstring lPath;
  // A cancelled chooser and an empty path are treated alike: a warning, and nothing is exported.
  if (!lChooser.showModal(lPath) || lPath.empty()) {
    kvo::userDialogs().messageBox(_("No file has been selected!"), _("Warning"), wxOK | wxICON_WARNING, topWindow());
    return;
  }
  // The extension the inspection program's import chooser lists.
  if (!FileChooser::completeSaveName(lPath, L"fdb", topWindow())) return;
  const QMEditor::ExportResult lResult = QMEditor::exportDatabase(lPath);
  if (lResult.mOntoItself) {
    kvo::userDialogs().messageBox(_("The Machines database cannot be exported onto its own file: choose another one."),
                                  _("Warning"), wxOK | wxICON_WARNING, topWindow());
    return;
  }
  // An empty mAttachError means the editor has its database, so only the outcome of the copy is
  // left to report.
  if (lResult.mAttachError.empty()) {
    if (lResult.mCopied)
      kvo::userDialogs().messageBox(L"Succesfully exported the Machines database to " + lPath, L"Information",
                                    wxOK | wxICON_INFORMATION, topWindow());
    else
      kvo::userDialogs().messageBox(kvo::withFileWriteFailure(L"The export failed!", lResult.mFailure), L"Error",
                                    wxOK | wxICON_ERROR, topWindow());
    return;
  }
  // The editor lost its database: it is offered again until it opens or the
  // user leaves it (the next export tries again).
  const wxString lWhat =
      lResult.mCopied ? wxString::Format(_("The Machines database was exported to \"%s\", but the editor cannot "
                                           "open it again:\n%s"),
                                         wxString(lPath), wxString(lResult.mAttachError))
                      : kvo::fileWriteFailureText(lResult.mFailure) + "\n\n" +
                            wxString::Format(_("The export failed, and the editor cannot open the Machines database "
                                               "again:\n%s"),
                                             wxString(lResult.mAttachError));
  // A changeable copy, since each failed attempt below replaces the text.
  wxString lError = lResult.mAttachError;
  // The first round shows the full story in lWhat, later rounds only the newest error. If the user
  // answers Yes and attachDatabaseAgain returns an empty text, the loop ends without another
  // message; if it returns an error, the question comes again with that error. Any answer but Yes
  // shows the warning and leaves.
  for (bool lFirst = true; !lError.empty(); lFirst = false) {
    const wxString lText =
        (lFirst ? lWhat : wxString::Format(_("The editor still cannot open the Machines database:\n%s"), lError)) +
        "\n\n" + _("Try to open it again?");
    if (kvo::userDialogs().messageBox(lText, _("Error"), wxYES_NO | wxICON_ERROR, topWindow()) != wxYES) {
      kvo::userDialogs().messageBox(
          _("Until the Machines database is open again the editor cannot read or change it; the next export tries "
            "to open it again."),
          _("Warning"), wxOK | wxICON_WARNING, topWindow());
      return;
    }
    lError = QMEditor::attachDatabaseAgain();
  }
}

void QMEditorPanel::onSaveModel(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->saveModelEditing(); });
}

void QMEditorPanel::onCancelModel(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->cancelModelEditing(); });
}

// Changes only the list box; readModelImages later collects what is left in it.
void QMEditorPanel::onRemoveAllModelImages(wxCommandEvent&) {
  if (mModelPage) mModelPage->mImagesList->Clear();
}

void QMEditorPanel::onRemoveModelImage(wxCommandEvent&) {
  if (!mModelPage) return;
  const int lSelection = mModelPage->mImagesList->GetSelection();
  // With nothing selected the index is wxNOT_FOUND (-1), which the cast would turn into a huge
  // position, hence the test.
  if (lSelection != wxNOT_FOUND) mModelPage->mImagesList->Delete(static_cast<unsigned>(lSelection));
}

// The checks go from cheap to costly: the dialog's answer, the length of the path, then decoding
// the picture. Only the path enters the list, and readModelImages reads the file again later.
void QMEditorPanel::onAddModelImage(wxCommandEvent&) {
  if (!mModelPage) return;
  kvo::FileDialogRequest lRequest;
  lRequest.mParent = topWindow();
  lRequest.mMessage = _("Select the image file to load").ToStdWstring();
  lRequest.mWildcard = imageFileFilter();
  // The style does not demand an existing file, so a typed name may point nowhere; loadAnyImage
  // then returns an invalid image and the path is refused.
  lRequest.mStyle = wxFD_OPEN;
  lRequest.mName = L"filedlg";
  std::wstring lPath;
  boost::shared_ptr<wxFileDialog> lDialog;
  // The dialog keeps a typed name after Cancel: only its answer counts.
  if (kvo::userDialogs().fileDialog(lRequest, lPath, lDialog) != wxID_OK || lPath.empty()) return;
  // The path is stored with the picture: it must fit its column.
  const std::size_t lLimit = textColumnLimit<ImageTuple>(L"NAME");
  const std::size_t lBytes = kvo::storedBytes(lPath);
  // A path of exactly lLimit bytes still passes. The size is that of the stored form, which can
  // differ from the number of characters.
  if (lBytes > lLimit) {
    showImageError(kvo::textTooLongMessage(_("Image path"), lLimit, lBytes));
    return;
  }
  wxString lRefusal;
  // The decoded image is thrown away: loading it only proves that the file can be read as a
  // picture.
  if (!loadAnyImage(lPath, lRefusal).IsOk()) {
    refuseImage(lPath, lRefusal);
    return;
  }
  mModelPage->mImagesList->Append(lPath);
}

// wxWidgets calls the update handlers again and again, so they must stay cheap and must not change
// anything.
void QMEditorPanel::onUpdateAddModel(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(mEditor->isConnected() && mEditor->mGUIState == QMEditor::QMED_IDLE);
}

void QMEditorPanel::onAddTest(wxCommandEvent&) {
  // The state is tested again because the update handler covers only the button, while the same
  // action can also come from the tree's menu. An ID_PK of -1 means that no model is current.
  if (mEditor->mGUIState != QMEditor::QMED_IDLE || mEditor->mCurrentModel.ID_PK == -1) return;
  mEditor->runGuarded([this]() { mEditor->startNewTestEditing(); });
}

void QMEditorPanel::onUpdateAddTest(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(mEditor->mGUIState == QMEditor::QMED_IDLE && mEditor->mCurrentModel.ID_PK != -1);
}

void QMEditorPanel::onRemoveTest(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->removeSelectedTest(); });
}

void QMEditorPanel::onModifyTest(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->startTestEditing(); });
}

void QMEditorPanel::onImageDetailFileChanged(wxFileDirPickerEvent& rEvent) {
  if (!mTestPage) return;
  wxString lRefusal;
  const wxImage lImage = loadAnyImage(rEvent.GetPath(), lRefusal);
  // A missing file or an unreadable format leaves rRefusal empty: the viewer keeps its former
  // picture and no message appears. Only a refused picture, such as one that is too large, is
  // reported.
  if (lImage.IsOk())
    mTestPage->mDetailImageViewer->setBitmap(wxBitmap(lImage));
  else if (!lRefusal.empty())
    refuseImage(rEvent.GetPath(), lRefusal);
}

// Goes to the editor directly and not through runGuarded, as do the previous-image handler and the
// three threshold handlers.
void QMEditorPanel::onNextImage(wxCommandEvent&) { mEditor->showNextImage(); }

void QMEditorPanel::onPreviousImage(wxCommandEvent&) { mEditor->showPreviousImage(); }

void QMEditorPanel::onSaveTest(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->saveTestEditing(); });
}

void QMEditorPanel::onCancelTest(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->cancelTestEditing(); });
}

void QMEditorPanel::onAddMeasure(wxCommandEvent&) {
  // Same double test as in onAddTest, here with the current test: the menu entry is not covered by
  // onUpdateAddMeasure.
  if (mEditor->mGUIState != QMEditor::QMED_IDLE || mEditor->mCurrentTest.ID_PK == -1) return;
  mEditor->runGuarded([this]() { mEditor->startNewMeasureEditing(); });
}

void QMEditorPanel::onUpdateAddMeasure(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(mEditor->mGUIState == QMEditor::QMED_IDLE && mEditor->mCurrentTest.ID_PK != -1);
}

void QMEditorPanel::onRemoveMeasure(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->removeSelectedMeasure(); });
}

void QMEditorPanel::onModifyMeasure(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->startMeasureEditing(); });
}

void QMEditorPanel::onSaveMeasure(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->saveMeasureEditing(); });
}

void QMEditorPanel::onCancelMeasure(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->cancelMeasureEditing(); });
}

void QMEditorPanel::onAddThreshold(wxCommandEvent&) { mEditor->addThreshold(); }

void QMEditorPanel::onRemoveThreshold(wxCommandEvent&) { mEditor->removeThreshold(); }

void QMEditorPanel::onRemoveAllThresholds(wxCommandEvent&) { mEditor->removeAllThresholds(); }

void QMEditorPanel::onConsumeEvent(wxEvent&) {}

// The empty body is the purpose: without Skip the combo box events of the measurement form end
// here and do not travel on to the parent windows.
void QMEditorPanel::onConsumeCommand(wxCommandEvent&) {}

void QMEditorPanel::onSimulateMeasurement(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->simulateMeasurement(); });
}

void QMEditorPanel::onRefreshDeviceList(wxCommandEvent&) {
  mEditor->runGuarded([this]() { mEditor->refreshDevices(); });
}

// Without the veto an item's text could be edited in place in the tree, bypassing the forms and
// their save handlers.
void QMEditorPanel::onTreeStartEditing(wxDataViewEvent& rEvent) { rEvent.Veto(); }

void QMEditorPanel::onTreeContextMenu(wxDataViewEvent& rEvent) {
  // The event is captured by reference, which holds only as long as runGuarded calls the lambda
  // before this handler returns.
  mEditor->runGuarded([this, &rEvent]() { mEditor->onModelsTreeContextMenu(rEvent); });
}
