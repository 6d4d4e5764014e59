/*
 * Turns raw device bytes into samples by handing each call to the extractor template of the packet
 * format, joined with a decoder for the packets' contents. Each of the three formats comes in two
 * forms: ring buffers serve a running stream, vectors a stretch already in memory. The input is
 * const, so no bytes are removed here: rProcessedBytes tells the caller how many were used, and a
 * caller with a ring pops them itself before the next call. The caller must choose the format that
 * fits the recording's firmware.
 */
#include "rizazureva/acquisition/packetextractor.h"

typedef QuillmeterExtractorBase::RingOutputs RingOutputs;
typedef QuillmeterExtractorBase::VectorOutputs VectorOutputs;

std::size_t QuillmeterExtractorBase::extractPRE21(const CircularBuffer<unsigned char>& pInputBuffer,
                                                  const RingOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                  std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes,
                                                  bool pEndOfStream) {
  // The extractor is a temporary built on this object and gone when the call returns. Whatever has
  // to last from one call to the next, such as the calibration, must therefore be kept in this
  // object and not in the template.
  return ExtractorPRE21<AccelerationDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                            pDiscardedInitialBytes, pDiscardedBytes, pEndOfStream);
}

std::size_t QuillmeterExtractorBase::extractPRE21(const std::vector<unsigned char>& pInputBuffer,
                                                  const VectorOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                  std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes,
                                                  bool pEndOfStream) {
  // The same template as for the ring, so both inputs follow the same packet rules. The discard
  // counters may be null here: the file reader passes nullptr for both when it decodes a stretch.
  return ExtractorPRE21<AccelerationDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                            pDiscardedInitialBytes, pDiscardedBytes, pEndOfStream);
}

std::size_t QuillmeterExtractorBase::extractPOST30(const CircularBuffer<unsigned char>& pInputBuffer,
                                                   const RingOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                   std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes,
                                                   bool pEndOfStream) {
  // The file reader also comes here for a protocol value that is neither PRE21 nor POST40.
  return ExtractorPOST30<AccelerationDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                             pDiscardedInitialBytes, pDiscardedBytes, pEndOfStream);
}

std::size_t QuillmeterExtractorBase::extractPOST30(const std::vector<unsigned char>& pInputBuffer,
                                                   const VectorOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                   std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes,
                                                   bool pEndOfStream) {
  return ExtractorPOST30<AccelerationDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                             pDiscardedInitialBytes, pDiscardedBytes, pEndOfStream);
}

std::size_t QuillmeterExtractorBase::extractPOST40(const CircularBuffer<unsigned char>& pInputBuffer,
                                                   const RingOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                   std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes,
                                                   bool pEndOfStream) {
  // Only the packet format differs from the calls above; the decoder is the same, so a change to
  // AccelerationDecoder affects all three formats.
  return ExtractorPOST40<AccelerationDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                             pDiscardedInitialBytes, pDiscardedBytes, pEndOfStream);
}

std::size_t QuillmeterExtractorBase::extractPOST40(const std::vector<unsigned char>& pInputBuffer,
                                                   const VectorOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                   std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes,
                                                   bool pEndOfStream) {
  return ExtractorPOST40<AccelerationDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                             pDiscardedInitialBytes, pDiscardedBytes, pEndOfStream);
}

std::size_t QuillmeterExtractorBase::extractPackets(const CircularBuffer<unsigned char>& pInputBuffer,
                                                    const RingOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                                                    std::size_t* pDiscardedInitialBytes,
                                                    std::size_t* pDiscardedBytes) {
  // Uses the POST30 packet format but PacketDecoder in place of AccelerationDecoder, so the
  // outputs receive what that decoder makes of each packet. No end-of-stream flag is passed on, so
  // the template's own default applies.
  return ExtractorPOST30<PacketDecoder>(*this).extract(pInputBuffer, pOutputBuffers, rProcessedBytes,
                                                       pDiscardedInitialBytes, pDiscardedBytes);
}
