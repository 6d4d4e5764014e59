// The window of the models-database editor: the models tree, the buttons to
// create a model, add a test or a measure and export the database, a title
// bar and the four editing pages (model, test, measure, factory path), of
// which at most one is shown, while an edit is open. The panel decides
// nothing: every action goes to the editor (QMEditor), which drives the
// panel through the operations below.
//
//   QMEditorPanel* lPanel = new QMEditorPanel(lParent);
//   QMEditor::getInstance().setPanel(lPanel);
//   QMEditor::getInstance().initialize();
//
// GUI thread only.
#pragma once

#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/filepicker.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <functional>
#include <vector>

class MetadataTreeItem;
class NewFactoryPath;
class NewMachineModel;
class NewMeasurement;
class NewTest;
class QMEditor;

class QMEditorPanel : public wxPanel {
  wxDECLARE_DYNAMIC_CLASS(QMEditorPanel);
  wxDECLARE_EVENT_TABLE();

 public:
  // Menu item ids of the context menus.
  enum {
    ID_REMOVE_MODEL = 7799,
    ID_ADD_TEST = 7800,
    ID_MODIFY_MODEL = 7802,
    ID_MODIFY_TEST = 7803,
    ID_ADD_MEASURE = 7804,
    ID_REMOVE_TEST = 7805,
    ID_MODIFY_MEASURE = 7806,
    ID_REMOVE_MEASURE = 7807,
    ID_CREATE_MODEL = 7808
  };
  // Window ids of the pages.
  enum { ID_FACTORYPATH_PAGE = 10176, ID_MODEL_PAGE = 10177, ID_TEST_PAGE = 10178, ID_MEASURE_PAGE = 10179 };

  QMEditorPanel();
  // Id, position, size and style come from the layout.
  explicit QMEditorPanel(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                         const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~QMEditorPanel() override;

  void CreateControls();

  // --- what the editor asks of the panel
  void showModelPage();
  // The titles name the editor's current model and test.
  void showTestPage();
  void showMeasurePage();
  void hidePages();
  wxDataViewItem getSelectedItem() const;
  // The client data of the selected line; null when none.
  MetadataTreeItem* getSelectedMetadataItem() const;
  MetadataTreeItem* getMetadataItem(const wxDataViewItem& pItem) const;
  void readModelName(ModelTuple& rModel) const;
  // The entries of the model page's image list, first to last: an entry
  // loaded from the database gives its stored key (ID_PK, no bytes); a new
  // entry is read from its file (loadImageFile, which throws).
  void readModelImages(std::vector<ImageTuple>& rImages) const;
  // Shows pMenu with pTitle over the tree; tests replace this with a hook
  // (a popup menu waits for the user).
  void showContextMenu(wxMenu* pMenu, const wxString& pTitle);
  typedef std::function<void(wxMenu*, const wxString&)> MenuHook;
  void setMenuHook(MenuHook pHook) { mMenuHook = std::move(pHook); }
  // The title shown in the title bar.
  wxString getTitle() const { return mTitleText ? mTitleText->GetLabelText() : wxString(); }

  // --- handlers (public for the tests' events)
  void onCreateModel(wxCommandEvent& rEvent);
  void onRemoveModel(wxCommandEvent& rEvent);
  void onModifyModel(wxCommandEvent& rEvent);
  void onExportDatabase(wxCommandEvent& rEvent);
  void onSaveModel(wxCommandEvent& rEvent);
  void onCancelModel(wxCommandEvent& rEvent);
  void onRemoveAllModelImages(wxCommandEvent& rEvent);
  void onRemoveModelImage(wxCommandEvent& rEvent);
  void onAddModelImage(wxCommandEvent& rEvent);
  void onUpdateAddModel(wxUpdateUIEvent& rEvent);
  void onAddTest(wxCommandEvent& rEvent);
  void onUpdateAddTest(wxUpdateUIEvent& rEvent);
  void onRemoveTest(wxCommandEvent& rEvent);
  void onModifyTest(wxCommandEvent& rEvent);
  void onImageDetailFileChanged(wxFileDirPickerEvent& rEvent);
  void onNextImage(wxCommandEvent& rEvent);
  void onPreviousImage(wxCommandEvent& rEvent);
  void onSaveTest(wxCommandEvent& rEvent);
  void onCancelTest(wxCommandEvent& rEvent);
  void onAddMeasure(wxCommandEvent& rEvent);
  void onUpdateAddMeasure(wxUpdateUIEvent& rEvent);
  void onRemoveMeasure(wxCommandEvent& rEvent);
  void onModifyMeasure(wxCommandEvent& rEvent);
  void onSaveMeasure(wxCommandEvent& rEvent);
  void onCancelMeasure(wxCommandEvent& rEvent);
  void onAddThreshold(wxCommandEvent& rEvent);
  void onRemoveThreshold(wxCommandEvent& rEvent);
  void onRemoveAllThresholds(wxCommandEvent& rEvent);
  void onConsumeEvent(wxEvent& rEvent);
  void onConsumeCommand(wxCommandEvent& rEvent);
  void onSimulateMeasurement(wxCommandEvent& rEvent);
  void onRefreshDeviceList(wxCommandEvent& rEvent);
  void onTreeStartEditing(wxDataViewEvent& rEvent);
  void onTreeContextMenu(wxDataViewEvent& rEvent);

  wxPanel* mModelsTreeHolder;
  wxButton* mAddModelButton;
  wxButton* mAddTestButton;
  wxButton* mAddMeasureButton;
  wxButton* mExportDatabaseButton;
  wxPanel* mParentEmbeddedPanel;
  wxPanel* mTitlePanel;
  wxStaticText* mTitleText;
  wxPanel* mEmbeddedPanel;
  NewMachineModel* mModelPage;
  NewFactoryPath* mFactoryPathPage;
  NewTest* mTestPage;
  NewMeasurement* mMeasurePage;
  wxDataViewTreeCtrl* mModelsTree;
  wxDataViewItem mRootItem;
  wxMenu* mRootMenu;
  wxMenu* mModelMenu;
  wxMenu* mTestMenu;
  wxMenu* mMeasureMenu;
  QMEditor* mEditor;

 private:
  void initMembers();
  void layOutPages();

  MenuHook mMenuHook;
};
