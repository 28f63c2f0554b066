/*
 * Reads both values from BuildSettings on each call, so a changed setting takes effect
 * immediately.
 */
#include "client/config/Config.h"

#include "client/config/BuildSettings.h"

namespace tesmaru {

std::string Config::GameUrl() { return BuildSettings::instance().serverBaseUrl() + std::string(kGameName) + "/"; }

std::string Config::AppId() { return BuildSettings::instance().wechatAppId(); }

}  // namespace tesmaru
