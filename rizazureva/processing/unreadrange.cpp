/*
 * Goes over the connected inputs twice: the first pass finds the latest first unread number, the
 * second drops what lies before it and finds the earliest end. The distance between the two is the
 * common count.
 */
#include "rizazureva/processing/unreadrange.h"

#include "rizazureva/foundation/log.h"

#include <algorithm>

namespace kvo {

namespace {

UnreadRange unreadRange(const InputChannel& pInput) {
  UnreadRange lRange;
  lRange.mEnd = pInput.getProducedItemCount();
  lRange.mFirst = lRange.mEnd - pInput.getAvailableItemCount();
  return lRange;
}

}  // namespace

std::uint32_t alignUnreadInputs(InputChannel* const* pInputs, std::size_t pCount, const ProcessingUnit& pUnit) {
  bool lAny = false;
  std::uint32_t lLatestFirst = 0;
  for (std::size_t i = 0; i < pCount; ++i) {
    if (pInputs[i] == nullptr || !pInputs[i]->isConnected()) continue;
    const UnreadRange lRange = unreadRange(*pInputs[i]);
    // lAny marks the first input: a comparison with the initial 0 would fail for numbers from 2^31
    // on, which isAfter() takes as lying before 0.
    if (!lAny || isAfter(lRange.mFirst, lLatestFirst)) lLatestFirst = lRange.mFirst;
    lAny = true;
  }
  if (!lAny) return 0;

  bool lFirstEnd = true;
  std::uint32_t lEarliestEnd = 0;
  for (std::size_t i = 0; i < pCount; ++i) {
    if (pInputs[i] == nullptr || !pInputs[i]->isConnected()) continue;
    UnreadRange lRange = unreadRange(*pInputs[i]);
    if (isAfter(lLatestFirst, lRange.mFirst)) {
      // An input behind with nothing unread just waits for its samples.
      const std::uint32_t lDrop = std::min(lLatestFirst - lRange.mFirst, lRange.size());
      if (lDrop > 0) {
        KVO_LOG(10, L"Warning: the inputs of the unit " << pUnit.getId() << L" are out of step; the input "
                                                        << pInputs[i]->getId() << L" drops " << lDrop
                                                        << L" unread samples that the other inputs do not have.");
        pInputs[i]->hopLastNotificationSampleNumber(lDrop);
        lRange = unreadRange(*pInputs[i]);
      }
    }
    if (lFirstEnd || isAfter(lEarliestEnd, lRange.mEnd)) lEarliestEnd = lRange.mEnd;
    lFirstEnd = false;
  }
  // With [100, 500) and [160, 450) unread, the first input drops 60 samples and the result is 450
  // - 160 = 290. Without the test, an end before the start would wrap to a huge count.
  return isAfter(lEarliestEnd, lLatestFirst) ? lEarliestEnd - lLatestFirst : 0;
}

}  // namespace kvo
