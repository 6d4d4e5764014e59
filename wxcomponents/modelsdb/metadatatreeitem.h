// Client data of a line of a list or tree of the models database: what the
// line shows (its kind) and the key of the row it belongs to.
//
//   lStore->AppendItem(lValues, reinterpret_cast<wxUIntPtr>(new MetadataTreeItem(2, lModel.ID_PK)));
//
// Kinds: 1 the root line, 2 a machine model, 5 a test, 6 a measure.
#pragma once

#include <wx/clntdata.h>

#include <cstdint>

// The kind code of a line.
class MetadataItem {
 public:
  explicit MetadataItem(std::int32_t pKind = 0) : mKind(pKind) {}
  std::int32_t getKind() const { return mKind; }

 private:
  std::int32_t mKind;
};

// The key of a row, -1 for none.
class TupleBase {
 public:
  explicit TupleBase(std::int32_t pKey = -1) : mKey(pKey) {}
  std::int32_t getKey() const { return mKey; }

 private:
  std::int32_t mKey;
};

class MetadataTreeItem : public wxClientData, public MetadataItem, public TupleBase {
 public:
  static constexpr std::int32_t sRootKind = 1;
  static constexpr std::int32_t sModelKind = 2;
  static constexpr std::int32_t sTestKind = 5;
  static constexpr std::int32_t sMeasureKind = 6;

  MetadataTreeItem(std::int32_t pKind, std::int32_t pKey) : MetadataItem(pKind), TupleBase(pKey) {}
};

// Client data of an entry of the model page's image list: the IMAGES key of
// the entry's row (-1 for a file added in this edit).
class MetadataImageItem : public wxClientData, public MetadataItem, public TupleBase {
 public:
  explicit MetadataImageItem(std::int32_t pKey) : MetadataItem(0), TupleBase(pKey) {}
};
