/*
 * Keeps one process-wide table from model name to engine factory, guarded by a mutex, and builds
 * the engine that a configuration's mModel names.
 */
#include "device_engine.h"

#include "quillmeter_engine.h"

#include <map>
#include <mutex>

namespace qmsim {
namespace {

struct Registry {
  std::mutex mMutex;
  std::map<std::string, EngineFactory> mFactories;

  Registry() {
    mFactories["quillmeter"] = [](const DeviceConfig& pConfig, Clock::time_point pNow) {
      return std::unique_ptr<DeviceEngine>(new QuillmeterEngine(pConfig, pNow));
    };
  }
};

Registry& registry() {
  static Registry sRegistry;
  return sRegistry;
}

}  // namespace

void registerEngine(const std::string& pModel, EngineFactory pFactory) {
  Registry& lRegistry = registry();
  std::lock_guard<std::mutex> lLock(lRegistry.mMutex);
  lRegistry.mFactories[pModel] = std::move(pFactory);
}

std::unique_ptr<DeviceEngine> createEngine(const DeviceConfig& pConfig, Clock::time_point pNow) {
  Registry& lRegistry = registry();
  EngineFactory lFactory;
  {
    // The factory is copied under the lock but called after its release, so a factory that itself
    // calls createEngine or registerEngine does not deadlock.
    std::lock_guard<std::mutex> lLock(lRegistry.mMutex);
    auto lFound = lRegistry.mFactories.find(pConfig.mModel);
    if (lFound == lRegistry.mFactories.end()) return nullptr;
    lFactory = lFound->second;
  }
  return lFactory(pConfig, pNow);
}

}  // namespace qmsim
