// The record a device reader hands to each of its notification plug-ins:
// which reader, how many new samples, and where they lie. The reader builds
// one on its stack per plug-in call; a plug-in uses it during the call only.
// Plug-in callbacks have the form bool (const PluginNotificationData&);
// returning false makes the reader unregister the plug-in.
#pragma once

#include <cstdint>

struct DeviceReader;

struct PluginNotificationData {
  PluginNotificationData(DeviceReader* pDeviceReader, std::uint32_t pSampleCount, std::uint32_t pFirstAbsoluteIndex,
                         std::uint32_t pFirstRelativeIndex)
      : mDeviceReader(pDeviceReader),
        mSampleCount(pSampleCount),
        mFirstAbsoluteIndex(pFirstAbsoluteIndex),
        mFirstRelativeIndex(pFirstRelativeIndex) {}

  DeviceReader* getDeviceReader() const { return mDeviceReader; }
  std::uint32_t getSampleCount() const { return mSampleCount; }
  std::uint32_t getFirstRelativeIndex() const { return mFirstRelativeIndex; }
  // The same three numbers under the names the device side uses.
  std::uint32_t getNumberOfSamples() const { return mSampleCount; }
  std::uint32_t getFirstSampleNumber() const { return mFirstAbsoluteIndex; }
  std::uint32_t getFirstSampleIndex() const { return mFirstRelativeIndex; }

  // The notifying reader; not owned.
  DeviceReader* const mDeviceReader;
  // New samples per axis in this call: the plug-in's block size.
  const std::uint32_t mSampleCount;
  // Absolute number of the first of them, over every sample the reader's
  // decoded buffers have taken in (wraps modulo 2^32).
  const std::uint32_t mFirstAbsoluteIndex;
  // Position of that sample among the samples held now (0 = oldest held);
  // 0 when it has already been overwritten.
  const std::uint32_t mFirstRelativeIndex;
};
