// The editor's database work on models, tests and measures: the rows made
// for a new record, filling the pages from the rows, writing the pages back
// (each write stops at its first failed statement and reports false), and
// the removal cascades.
#include "wxcomponents/editor/qmeditor.h"

#include "wxcomponents/modelsdb/metadatatreeitem.h"
#include "wxcomponents/editor/newmachinemodel.h"
#include "wxcomponents/editor/newmeasurement.h"
#include "wxcomponents/editor/newtest.h"
#include "wxcomponents/editor/qmeditorparameters.h"
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/modelsdb/qmeditorhotspot.h"
#include "wxcomponents/modelsdb/qmeditorlog.h"
#include "wxcomponents/modelsdb/qmeditorrows.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/imagecontrols.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/exception/info.hpp>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// The classic locale fixes the decimal point whatever locale the program runs in: 2.5 gives "2.5",
// not "2,5". The stream's default precision keeps six significant digits, so 0.1f shows as "0.1"
// and not as its longer binary value.
std::wstring plainNumber(float pValue) {
  std::wostringstream lText;
  lText.imbue(std::locale::classic());
  lText << pValue;
  return lText.str();
}

std::string narrow(const wxString& pText) { return kvo::toANSI(pText.ToStdWstring()); }

// A row without bytes gives an invalid wxImage and never reaches the decoder. Callers have to
// expect that: loadTestPanel keeps such an image in its list and tests IsOk() before it shows a
// detail picture.
wxImage decodeImage(const ImageTuple& pImage) {
  if (pImage.IMAGE_RAW.empty()) return wxImage();
  return kvo::loadImageFromMemory(pImage.IMAGE_RAW.data(), pImage.IMAGE_RAW.size());
}

// A hot-spot coordinate that fits the stored unsigned box: a reset hot spot
// (the lowest floats) and anything not finite or below 0 become 0.
float pictureCoordinate(float pValue) {
  // NaN compares false with everything, so the sign test alone would let it pass; isfinite also
  // catches both infinities.
  if (!std::isfinite(pValue) || pValue < 0) return 0;
  // 4294967040 is 2^32 - 256, the largest float below 2^32. The next float up is 2^32 itself,
  // which an unsigned int cannot hold, so 5e9 is stored as 4294967040.
  return std::min(pValue, 4294967040.0f);
}

// Logs a failed statement of pFunction; false so the caller can return it.
bool failed(const char* pFunction, const wchar_t* pWhat) {
  QMEDITOR_LOG(1, pFunction, L"the statement failed: " << pWhat);
  return false;
}

}  // namespace

// --- creation

namespace {

// The rows of a new record are all written, else the edit does not start:
// the error names what could not be made.
void created(bool pStored, const wxString& pError) {
  if (!pStored) throw QMEditorException() << QMEditorErrorMessage(pError.ToStdWstring());
}

}  // namespace

// The rows the model refers to are inserted first, because their inserts supply the keys that the
// model's own row has to carry. The caller's rModel gets its own key from the last insert.
void QMEditor::createModel(ModelTuple& rModel) {
  FamilyTuple lFamily;
  ManufacturerTuple lManufacturer;
  ImageListTuple lImages;
  TestListTuple lTests;
  // The && chain stops at the first failed insert, and created() then throws before rModel has
  // been given any key.
  created(mQueryEngine->insert(lFamily) && mQueryEngine->insert(lManufacturer) && mQueryEngine->insert(lImages) &&
              mQueryEngine->insert(lTests),
          _("The new model could not be written to the models database."));
  rModel.FAMILY_FK = lFamily.ID_PK;
  rModel.MANUFACTURER_FK = lManufacturer.ID_PK;
  rModel.IMAGE_LIST_FK = lImages.ID_PK;
  rModel.TEST_LIST_FK = lTests.ID_PK;
  // -1 stands for "no row" in the key columns of this file.
  rModel.MACHINE_PATH_FK = -1;
  rModel.MACHINE_LIST_FK = -1;
  created(mQueryEngine->insert(rModel), _("The new model could not be written to the models database."));
}

// The test joins the list of mCurrentModel, so the model must be current, with its TEST_LIST_FK
// filled, before this is called.
void QMEditor::createTest(TestTuple& rTest) {
  MeasureListTuple lMeasures;
  created(mQueryEngine->insert(lMeasures), _("The new test could not be written to the models database."));
  rTest.MEASURE_LIST_FK = lMeasures.ID_PK;
  rTest.TEST_LIST_FK = mCurrentModel.TEST_LIST_FK;
  // With no machine image set, loadTestPanel starts on the model's first picture; with no detail
  // key it leaves the detail viewer as clearTestForm left it.
  rTest.MACHINE_IMAGE_FK = -1;
  rTest.IMAGE_DETAIL_FK = -1;
  created(mQueryEngine->insert(rTest), _("The new test could not be written to the models database."));
}

// Works like createTest one level down: the parameter row and the threshold list come first for
// their keys, and the measure joins the list of mCurrentTest, which must therefore be set already.
void QMEditor::createMeasure(MeasureTuple& rMeasure) {
  ParameterTuple lParameters;
  ThresholdListTuple lThresholds;
  created(mQueryEngine->insert(lParameters) && mQueryEngine->insert(lThresholds),
          _("The new measure could not be written to the models database."));
  rMeasure.PARAMETER_FK = lParameters.ID_PK;
  rMeasure.THRESHOLD_LIST_FK = lThresholds.ID_PK;
  rMeasure.MEASURE_LIST_FK = mCurrentTest.MEASURE_LIST_FK;
  rMeasure.SIGNAL_FK = 0;
  rMeasure.AXIS_FK = -1;
  rMeasure.DURATION = 0;
  created(mQueryEngine->insert(rMeasure), _("The new measure could not be written to the models database."));
}

// --- the model page

void QMEditor::loadModelPanel() {
  NewMachineModel* lPage = mPanel->mModelPage;
  if (!lPage) return;
  // Only the key is taken from mCurrentModel; the row is read again, so the page shows what the
  // database holds.
  ModelTuple lModel(mCurrentModel.ID_PK);
  mQueryEngine->retrieveById(lModel);
  lPage->mModelNameText->SetValue(kvo::toUnicode(lModel.NAME));
  ManufacturerTuple lManufacturer(lModel.MANUFACTURER_FK);
  mQueryEngine->retrieveById(lManufacturer);
  lPage->mManufacturerCombo->SetValue(kvo::toUnicode(lManufacturer.NAME));
  FamilyTuple lFamily(lModel.FAMILY_FK);
  mQueryEngine->retrieveById(lFamily);
  lPage->mFamilyCombo->SetValue(kvo::toUnicode(lFamily.NAME));
  // Only names and keys go to the page. The key in each entry's MetadataImageItem identifies the
  // row; updateModel compares images by key, not by name, so two images with the same name stay
  // distinct.
  std::vector<ImageTuple> lImages;
  mQueryEngine->retrieveAllByCondition(lImages, L"IMAGE_LIST_FK", lModel.IMAGE_LIST_FK);
  lPage->mImagesList->Clear();
  for (const ImageTuple& rImage : lImages)
    lPage->mImagesList->Append(kvo::toUnicode(rImage.NAME), new MetadataImageItem(rImage.ID_PK));
}

namespace {

// Whether a row of T other than pExcept points to pKey through pField.
template <typename T>
bool otherModelUses(QueryEngine& rEngine, const wchar_t* pColumn, std::int32_t pKey, std::int32_t pExcept) {
  std::vector<T> lUsers;
  rEngine.retrieveAllByCondition(lUsers, pColumn, pKey);
  return std::any_of(lUsers.begin(), lUsers.end(), [pExcept](const T& rUser) { return rUser.ID_PK != pExcept; });
}

// The family or manufacturer of the model takes the name pName: its own row
// is renamed unless another row has that name; then the model points to
// that row, and its former row goes when no other model uses it.
template <typename Row>
bool mergeByName(QueryEngine& rEngine, ModelTuple& rModel, std::int32_t ModelTuple::*pField,
                 const wchar_t* pColumn, const std::string& pName) {
  // The lookup row has just its name set, so the search goes by name; on success lNamed also holds
  // the key of the row found.
  Row lNamed;
  lNamed.NAME = pName;
  const bool lFound = rEngine.retrieveByValue(lNamed);
  const std::int32_t lOwn = rModel.*pField;
  // Example: the model points to row 4, "Pumps". If "Fans" is typed and no row has that name, row
  // 4 is renamed. If row 9 is already "Fans", the model moves to row 9 instead. An unchanged name
  // finds row 4 itself and takes the rename path, which changes nothing.
  if (!lFound || lNamed.ID_PK == lOwn) {
    Row lRow(lOwn);
    lRow.NAME = pName;
    // A key of -1 has no row to rename, and a failed update is taken to mean that the row no
    // longer exists; both fall through to the insert.
    if (lOwn != -1 && rEngine.updateById(lRow)) return true;
    // The model's own row is gone: it gets a new one.
    Row lNew;
    lNew.NAME = pName;
    if (!rEngine.insert(lNew)) return failed("QMEditor::updateModel", L"rename");
    // The new key is set only in memory here; the updateById that ends updateModel writes it to
    // the model's row.
    rModel.*pField = lNew.ID_PK;
    return true;
  }
  rModel.*pField = lNamed.ID_PK;
  // The model is written before its former row may go, so no stored model points to a removed row,
  // and a failed write leaves the former row in place.
  if (!rEngine.updateById(rModel)) return failed("QMEditor::updateModel", L"point the model to the row");
  if (lOwn != -1 && !otherModelUses<ModelTuple>(rEngine, pColumn, lOwn, rModel.ID_PK)) {
    Row lFormer(lOwn);
    // The result is not checked: the model already points to the right row, so a former row that
    // stays behind does not end the save.
    rEngine.remove(lFormer);
  }
  return true;
}

}  // namespace

// All changes are gathered in the copy lModel, and mCurrentModel takes them over only after the
// last write, so a save that stops early leaves the editor's current model as it was.
bool QMEditor::updateModel() {
  NewMachineModel* lPage = mPanel->mModelPage;
  ModelTuple lModel = mCurrentModel;
  mPanel->readModelName(lModel);
  // New files are read before anything is written: a file that cannot be
  // read ends the save with nothing changed.
  std::vector<ImageTuple> lImages;
  mPanel->readModelImages(lImages);

  // The member pointer and the column name must denote the same key: the first is changed in
  // lModel, the second is used to search for other models with the former key.
  if (!mergeByName<FamilyTuple>(*mQueryEngine, lModel, &ModelTuple::FAMILY_FK, L"FAMILY_FK",
                                narrow(lPage->mFamilyCombo->GetValue())))
    return false;
  if (!mergeByName<ManufacturerTuple>(*mQueryEngine, lModel, &ModelTuple::MANUFACTURER_FK, L"MANUFACTURER_FK",
                                      narrow(lPage->mManufacturerCombo->GetValue())))
    return false;

  // Images loaded from the database keep their rows (bytes and keys, which
  // the tests' machine images refer to); rows no longer listed go, new
  // files are inserted.
  std::vector<ImageTuple> lStored;
  mQueryEngine->retrieveAllByCondition(lStored, L"IMAGE_LIST_FK", lModel.IMAGE_LIST_FK);
  // Example: rows 5, 6 and 7 are stored and the page lists 5, 7 and a new file with key -1. Row 6
  // is deleted here, 5 and 7 are left untouched, and the loop below inserts the new file.
  for (const ImageTuple& rRow : lStored) {
    const bool lKept = std::any_of(lImages.begin(), lImages.end(),
                                   [&rRow](const ImageTuple& rImage) { return rImage.ID_PK == rRow.ID_PK; });
    if (!lKept && !mQueryEngine->remove(rRow)) return failed("QMEditor::updateModel", L"delete an image");
  }
  for (ImageTuple& rImage : lImages) {
    if (rImage.ID_PK != -1) continue;
    rImage.IMAGE_LIST_FK = lModel.IMAGE_LIST_FK;
    if (!mQueryEngine->insert(rImage)) return failed("QMEditor::updateModel", L"insert an image");
  }
  // Writes the name and any key that mergeByName set without writing the model itself.
  if (!mQueryEngine->updateById(lModel)) return failed("QMEditor::updateModel", L"update MACHINES");
  mCurrentModel = lModel;
  return true;
}

// --- the test page

void QMEditor::loadTestPanel() {
  NewTest* lPage = mPanel->mTestPage;
  if (!lPage) return;
  // The form is emptied first because some fields below are filled only when the test has
  // something for them; a detail picture of the previous test would otherwise stay visible.
  clearTestForm();
  lPage->mTestNameText->SetValue(kvo::toUnicode(mCurrentTest.NAME));
  std::vector<ImageTuple> lRows;
  mQueryEngine->retrieveAllByCondition(lRows, L"IMAGE_LIST_FK", mCurrentModel.IMAGE_LIST_FK);
  mImages.clear();
  mImageKeys.clear();
  // mImages and mImageKeys run in parallel: entry i of one belongs to entry i of the other. A
  // picture that cannot be decoded still takes its place, otherwise every later index would name
  // the wrong row.
  for (const ImageTuple& rRow : lRows) {
    mImages.push_back(decodeImage(rRow));
    mImageKeys.push_back(rRow.ID_PK);
  }
  if (mCurrentTest.MACHINE_IMAGE_FK != -1) {
    // The largest value lies outside any list and means that no image is shown. It stays when the
    // test's image row is gone from the model, and updateTest then stores -1. With keys 5 and 8,
    // index 1 stores 8.
    mCurrentImageIndex = std::numeric_limits<std::uint32_t>::max();
    const auto lFound = std::find(mImageKeys.begin(), mImageKeys.end(), mCurrentTest.MACHINE_IMAGE_FK);
    if (lFound != mImageKeys.end()) {
      mCurrentImageIndex = static_cast<std::uint32_t>(lFound - mImageKeys.begin());
      showCurrentImage();
    }
  } else if (!mImages.empty()) {
    // A test without a machine image starts on the first picture, and saving the test from there
    // stores that picture's key.
    mCurrentImageIndex = 0;
    showCurrentImage();
  }
  // The stored text holds whole, unsigned coordinates while the viewer works in floats, hence the
  // conversion corner by corner; updateTest goes the opposite way.
  const kvo::Box2<unsigned int> lHotSpot = hotSpotFromString(mCurrentTest.IMAGE_COORDINATES);
  lPage->mMachineImageViewer->getPicturePanel()->setHotSpot(
      kvo::Box2<float>(static_cast<float>(lHotSpot.mMin.x), static_cast<float>(lHotSpot.mMin.y),
                       static_cast<float>(lHotSpot.mMax.x), static_cast<float>(lHotSpot.mMax.y)));
  ImageTuple lDetail(mCurrentTest.IMAGE_DETAIL_FK);
  if (mCurrentTest.IMAGE_DETAIL_FK != -1 && mQueryEngine->retrieveById(lDetail)) {
    const wxImage lImage = decodeImage(lDetail);
    if (lImage.IsOk()) lPage->mDetailImageViewer->setBitmap(wxBitmap(lImage));
  }
  lPage->mInstructionsText->SetValue(kvo::toUnicode(mCurrentTest.OPERATION_INSTRUCTIONS));
}

bool QMEditor::updateTest() {
  NewTest* lPage = mPanel->mTestPage;
  // Edits go into a copy, as in updateModel: mCurrentTest changes only once the row has been
  // written.
  TestTuple lTest = mCurrentTest;
  lTest.NAME = narrow(lPage->mTestNameText->GetValue());
  lTest.OPERATION_INSTRUCTIONS = narrow(lPage->mInstructionsText->GetValue());
  const kvo::Box2<float> lHotSpot = lPage->mMachineImageViewer->getPicturePanel()->getHotSpot();
  // pictureCoordinate has to run before the conversion to the unsigned box, since converting a
  // float outside the unsigned range is undefined. A hot spot that was reset is stored with all
  // four values 0.
  lTest.IMAGE_COORDINATES = hotSpotToString(kvo::toHotSpotBox(pictureCoordinate(lHotSpot.mMin.x),
                                                              pictureCoordinate(lHotSpot.mMin.y),
                                                              pictureCoordinate(lHotSpot.mMax.x),
                                                              pictureCoordinate(lHotSpot.mMax.y)));
  if (lPage->showsNoDetailImage()) {
    // The placeholder is no picture of the measuring point: none is stored.
    lTest.IMAGE_DETAIL_FK = -1;
  } else {
    ImageTuple lDetail;
    // A missing bitmap and a wruntime_error from the encoding end in the same message for the
    // user. It leaves as an exception rather than as false, and nothing has been written by then.
    try {
      const wxBitmap* lBitmap = lPage->mDetailImageViewer->getBitmap();
      if (!lBitmap || !lBitmap->IsOk()) throw wruntime_error(L"no detail image");
      kvo::encodeImage(lBitmap->ConvertToImage(), lDetail);
    } catch (const wruntime_error&) {
      throw QMEditorException() << QMEditorErrorMessage(L"Invalid image detail provided!");
    }
    // The picture is inserted before the test is updated, because the test's row needs the key
    // that this insert supplies.
    if (!mQueryEngine->insert(lDetail)) return failed("QMEditor::updateTest", L"insert the detail image");
    lTest.IMAGE_DETAIL_FK = lDetail.ID_PK;
  }
  // No machine image shown: none is stored.
  lTest.MACHINE_IMAGE_FK = mCurrentImageIndex < mImageKeys.size() ? mImageKeys[mCurrentImageIndex] : -1;
  lTest.TEST_LIST_FK = mCurrentModel.TEST_LIST_FK;
  if (!mQueryEngine->updateById(lTest)) return failed("QMEditor::updateTest", L"update TESTS");
  mCurrentTest = lTest;
  return true;
}

// --- the measure page

void QMEditor::loadMeasurePanel() {
  NewMeasurement* lPage = mPanel->mMeasurePage;
  if (!lPage) return;
  clearMeasureForm();
  lPage->mMeasureNameText->SetValue(kvo::toUnicode(mCurrentMeasure.NAME));
  SignalTuple lSignal(mCurrentMeasure.SIGNAL_FK);
  mQueryEngine->retrieveById(lSignal);
  lPage->mSignalCombo->SetValue(kvo::toUnicode(lSignal.NAME));
  AxisTuple lAxis(mCurrentMeasure.AXIS_FK);
  mQueryEngine->retrieveById(lAxis);
  lPage->mAxisCombo->SetValue(kvo::toUnicode(lAxis.NAME));
  // Written with plainNumber, so the text does not follow the user's locale; updateMeasure reads
  // the field back through durationFromText.
  lPage->mDurationText->SetValue(plainNumber(mCurrentMeasure.DURATION));
  std::vector<ThresholdTuple> lRows;
  mQueryEngine->retrieveAllByCondition(lRows, L"THRESHOLD_LIST_FK", mCurrentMeasure.THRESHOLD_LIST_FK);
  // The table's model is emptied before the rows are added, so loading another measure never mixes
  // two lists. ThresholdItem converts a stored row to a threshold here, and a threshold to a row
  // in updateMeasure.
  lPage->mThresholdsModel->clear();
  for (const ThresholdTuple& rRow : lRows) lPage->mThresholdsModel->addThreshold(ThresholdItem(rRow).mThreshold);
}

bool QMEditor::updateMeasure() {
  NewMeasurement* lPage = mPanel->mMeasurePage;
  MeasureTuple lMeasure = mCurrentMeasure;
  lMeasure.NAME = narrow(lPage->mMeasureNameText->GetValue());
  lMeasure.DURATION = kvo::durationFromText(lPage->mDurationText->GetValue().ToStdWstring());
  lMeasure.MEASURE_LIST_FK = mCurrentTest.MEASURE_LIST_FK;
  SignalTuple lSignal;
  lSignal.NAME = narrow(lPage->mSignalCombo->GetValue());
  // Signal and axis are stored by key but chosen by name. A name that no row has, an unknown typed
  // one for instance, is stored as -1 and does not stop the save.
  lMeasure.SIGNAL_FK = mQueryEngine->retrieveByValue(lSignal) ? lSignal.ID_PK : -1;
  AxisTuple lAxis;
  lAxis.NAME = narrow(lPage->mAxisCombo->GetValue());
  lMeasure.AXIS_FK = mQueryEngine->retrieveByValue(lAxis) ? lAxis.ID_PK : -1;

  ParameterTuple lParameters(lMeasure.PARAMETER_FK);
  // The row is read first so that values captureParameters does not set keep their stored content.
  // Without a live view the row is written back as it was read.
  mQueryEngine->retrieveById(lParameters);
  if (mTestView) kvo::captureParameters(*mTestView, lParameters);
  if (!mQueryEngine->updateById(lParameters)) return failed("QMEditor::updateMeasure", L"update PARAMETERS");

  // The list is replaced as a whole: its rows are deleted and the table's thresholds inserted
  // anew. Edited, added and deleted entries thus need no tracking, but threshold rows get new keys
  // with each save, so nothing may hold on to them.
  mQueryEngine->removeAllByCondition<ThresholdTuple>(L"THRESHOLD_LIST_FK", lMeasure.THRESHOLD_LIST_FK);
  for (const kvo::Threshold& rThreshold : lPage->mThresholdsModel->mThresholds) {
    ThresholdItem lItem(rThreshold);
    lItem.mTuple.THRESHOLD_LIST_FK = lMeasure.THRESHOLD_LIST_FK;
    if (!mQueryEngine->insert(lItem.mTuple)) return failed("QMEditor::updateMeasure", L"insert a threshold");
  }
  // The measure's own row comes last, after its parameters and thresholds, and mCurrentMeasure
  // follows only when this write succeeds.
  if (!mQueryEngine->updateById(lMeasure)) return failed("QMEditor::updateMeasure", L"update MEASUREMENTS");
  mCurrentMeasure = lMeasure;
  return true;
}

// --- removal

void QMEditor::removeModel(std::int32_t pKey) {
  ModelTuple lModel(pKey);
  // The row has to be read before it is removed: pKey alone does not tell which test and image
  // lists belong to the model, and the statements below need those keys.
  mQueryEngine->retrieveById(lModel);
  mQueryEngine->remove(lModel);
  mQueryEngine->remove(TestListTuple(lModel.TEST_LIST_FK));
  mQueryEngine->removeAllByCondition<TestTuple>(L"TEST_LIST_FK", lModel.TEST_LIST_FK);
  mQueryEngine->removeAllByCondition<ImageTuple>(L"IMAGE_LIST_FK", lModel.IMAGE_LIST_FK);
  mQueryEngine->remove(ImageListTuple(lModel.IMAGE_LIST_FK));
}

// The row is read for the keys of its detail image and measure list and is itself removed last.
void QMEditor::removeTest(std::int32_t pKey) {
  TestTuple lTest(pKey);
  mQueryEngine->retrieveById(lTest);
  mQueryEngine->remove(ImageTuple(lTest.IMAGE_DETAIL_FK));
  mQueryEngine->remove(MeasureListTuple(lTest.MEASURE_LIST_FK));
  mQueryEngine->removeAllByCondition<MeasureTuple>(L"MEASURE_LIST_FK", lTest.MEASURE_LIST_FK);
  mQueryEngine->remove(lTest);
}

// Reading first fills PARAMETER_FK, which is still needed after the measure's row has gone.
void QMEditor::removeMeasure(std::int32_t pKey) {
  MeasureTuple lMeasure(pKey);
  mQueryEngine->retrieveById(lMeasure);
  mQueryEngine->remove(lMeasure);
  mQueryEngine->remove(ParameterTuple(lMeasure.PARAMETER_FK));
}
