// Blobs: created and written in segments, opened, measured and read.
#include "platform/ibpp/ibppapi.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace IBPP {

namespace {

// The engine's segments are counted in 16 bits.
constexpr int sSegmentSize = 65535;

}  // namespace

// The blob shares ownership of its database and transaction, so both outlive it. It starts closed
// and without an identity: Create makes one, or Statement::Get copies one in from a row.
IBlob::IBlob(Database pDatabase, Transaction pTransaction)
    : mDatabase(std::move(pDatabase)), mTransaction(std::move(pTransaction)) {}

// A blob still being written is cancelled, so content that was never closed is dropped; one open
// for reading is simply closed. Errors are swallowed because an exception leaving a destructor
// would end the program.
IBlob::~IBlob() {
  try {
    if (mHandle != 0) {
      if (mWriting)
        Cancel();
      else
        Close();
    }
  } catch (const Exception&) {
  }
}

// Called by Create and Open, which need live database and transaction handles. The other methods
// only look at mHandle.
void IBlob::checkUsable(const char* pOrigin) const {
  if (!mDatabase->Connected()) throw LogicException(pOrigin, "the database is not connected");
  if (!mTransaction->Started()) throw LogicException(pOrigin, "the transaction is not started");
}

void IBlob::Create() {
  checkUsable("Blob::Create");
  if (mHandle != 0) throw LogicException("Blob::Create", "the blob is already open");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lDb = mDatabase->handle();
  FB_API_HANDLE lTr = mTransaction->handle();
  FB_API_HANDLE lHandle = 0;
  ISC_QUAD lId;
  // The engine gives both a handle for writing and the identity that a row will later store. The 0
  // and nullptr mean that no blob parameter block is passed.
  lApi.createBlob(lStatus, &lDb, &lTr, &lHandle, &lId, 0, nullptr);
  detail::check(lApi, lStatus, "Blob::Create");
  // Members change only after the check, so a failed Create leaves the object as it was. A second
  // Create after Close replaces the earlier identity.
  std::memcpy(mId, &lId, sizeof mId);
  mHandle = lHandle;
  mWriting = true;
  mHasId = true;
}

void IBlob::Open() {
  checkUsable("Blob::Open");
  if (!mHasId) throw LogicException("Blob::Open", "the blob has no identity (a NULL column or never created)");
  if (mHandle != 0) throw LogicException("Blob::Open", "the blob is already open");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lDb = mDatabase->handle();
  FB_API_HANDLE lTr = mTransaction->handle();
  FB_API_HANDLE lHandle = 0;
  ISC_QUAD lId;
  std::memcpy(&lId, mId, sizeof lId);
  lApi.openBlob(lStatus, &lDb, &lTr, &lHandle, &lId, 0, nullptr);
  detail::check(lApi, lStatus, "Blob::Open");
  mHandle = lHandle;
  mWriting = false;
}

void IBlob::Close() {
  if (mHandle == 0) throw LogicException("Blob::Close", "the blob is not open");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  lApi.closeBlob(lStatus, &lHandle);
  // The handle is forgotten before the status is checked, so after a failed close the destructor
  // does not try the same handle again.
  mHandle = 0;
  detail::check(lApi, lStatus, "Blob::Close");
}

// Does nothing on a blob that is not open, unlike Close, so error paths can call it freely.
void IBlob::Cancel() {
  if (mHandle == 0) return;
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  lApi.cancelBlob(lStatus, &lHandle);
  mHandle = 0;
  // A cancelled new blob no longer exists, so its identity must not be opened or bound. A blob
  // that was being read keeps its identity and can be opened again.
  if (mWriting) mHasId = false;
  detail::check(lApi, lStatus, "Blob::Cancel");
}

void IBlob::Info(int* pSize, int* pLargest, int* pSegments) {
  if (mHandle == 0) throw LogicException("Blob::Info", "the blob is not open");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  const char lItems[] = {isc_info_blob_total_length, isc_info_blob_max_segment, isc_info_blob_num_segments};
  char lResult[64] = {0};
  lApi.blobInfo(lStatus, &lHandle, sizeof lItems, lItems, sizeof lResult, lResult);
  detail::check(lApi, lStatus, "Blob::Info");
  int lValues[3] = {0, 0, 0};
  // The reply is a run of entries: one item byte, a two-byte length, then the value. An entry with
  // a four-byte value therefore moves lAt by 7. The loop ends at isc_info_end, or where an entry
  // would pass the end of the buffer; items not reported stay 0.
  for (const char* lAt = lResult; lAt + 3 <= lResult + sizeof lResult && *lAt != isc_info_end;) {
    const char lItem = *lAt;
    const short lLength = static_cast<short>(lApi.vaxInteger(lAt + 1, 2));
    if (lAt + 3 + lLength > lResult + sizeof lResult) break;
    const int lValue = static_cast<int>(lApi.vaxInteger(lAt + 3, lLength));
    if (lItem == isc_info_blob_total_length) lValues[0] = lValue;
    if (lItem == isc_info_blob_max_segment) lValues[1] = lValue;
    if (lItem == isc_info_blob_num_segments) lValues[2] = lValue;
    lAt += 3 + lLength;
  }
  if (pSize) *pSize = lValues[0];
  if (pLargest) *pLargest = lValues[1];
  if (pSegments) *pSegments = lValues[2];
}

void IBlob::Write(const void* pData, int pLength) {
  if (mHandle == 0 || !mWriting) throw LogicException("Blob::Write", "the blob is not created for writing");
  if (pLength < 0) throw LogicException("Blob::Write", "negative length");
  const Driver::Api& lApi = mDatabase->driver()->api();
  const char* lAt = static_cast<const char*>(pData);
  // Long data becomes several segments: 100000 bytes are written as 65535 and then 34465. A length
  // of 0 writes no segment.
  for (int lLeft = pLength; lLeft > 0;) {
    const int lChunk = std::min(lLeft, sSegmentSize);
    ISC_STATUS_ARRAY lStatus;
    FB_API_HANDLE lHandle = mHandle;
    lApi.putSegment(lStatus, &lHandle, static_cast<unsigned short>(lChunk), lAt);
    detail::check(lApi, lStatus, "Blob::Write");
    lAt += lChunk;
    lLeft -= lChunk;
  }
}

int IBlob::Read(void* pData, int pLength) {
  if (mHandle == 0 || mWriting) throw LogicException("Blob::Read", "the blob is not open for reading");
  const Driver::Api& lApi = mDatabase->driver()->api();
  char* lAt = static_cast<char*>(pData);
  int lRead = 0;
  while (lRead < pLength) {
    ISC_STATUS_ARRAY lStatus;
    FB_API_HANDLE lHandle = mHandle;
    unsigned short lGot = 0;
    const unsigned short lWant = static_cast<unsigned short>(std::min(pLength - lRead, sSegmentSize));
    const ISC_STATUS lCode = lApi.getSegment(lStatus, &lHandle, &lGot, lWant, lAt + lRead);
    if (lCode == isc_segstr_eof) break;
    // isc_segment is not an error: the segment was longer than the space offered, and the next
    // call continues inside it. Segment borders are thus invisible to the caller, who gets one run
    // of bytes.
    if (lCode != 0 && lCode != isc_segment) detail::check(lApi, lStatus, "Blob::Read");
    lRead += lGot;
  }
  return lRead;
}

void IBlob::Save(const std::string& pData) {
  // Write takes its length as an int, so a larger size has to be refused before the cast below and
  // before a blob is created.
  if (pData.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw LogicException("Blob::Save", "the data exceeds 2 GB");
  Create();
  try {
    Write(pData.data(), static_cast<int>(pData.size()));
  } catch (...) {
    // Without this a half-written blob would stay open, and the next Create on this object would
    // be refused.
    Cancel();
    throw;
  }
  Close();
}

void IBlob::Load(std::string& rData) {
  Open();
  try {
    int lSize = 0;
    Info(&lSize, nullptr, nullptr);
    std::string lData(static_cast<std::size_t>(lSize), '\0');
    // Read is skipped for an empty blob, and the result is cut to the bytes that really arrived.
    // rData is replaced only after reading has succeeded, so a read error leaves it unchanged.
    const int lRead = lSize > 0 ? Read(&lData[0], lSize) : 0;
    lData.resize(static_cast<std::size_t>(lRead));
    rData.swap(lData);
  } catch (...) {
    // A second error from Close is dropped here so that the caller sees the first one, which the
    // throw below passes on.
    try {
      Close();
    } catch (const Exception&) {
    }
    throw;
  }
  Close();
}

}  // namespace IBPP
