/*
 * Creating a SoftAPManager logs the base's pair of lines before its own; destroying one logs the
 * derived pair first, then the base's.
 */
#include "rizazureva/foundation/softapmanager.h"

#include "rizazureva/foundation/log.h"

SoftAPObservable::SoftAPObservable() {
  KVO_LOG(10, L"Entering...");
  KVO_LOG(10, L"Exiting...");
}

SoftAPObservable::~SoftAPObservable() {
  KVO_LOG(10, L"Entering...");
  KVO_LOG(10, L"Exiting...");
}

SoftAPManager::SoftAPManager() {
  KVO_LOG(10, L"Entering...");
  KVO_LOG(10, L"Exiting...");
}

SoftAPManager::~SoftAPManager() {
  KVO_LOG(10, L"Entering...");
  KVO_LOG(10, L"Exiting...");
}
