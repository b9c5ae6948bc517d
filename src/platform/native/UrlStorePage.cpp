#include "platform/native/UrlStorePage.h"

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::native {

UrlStorePage::UrlStorePage(UrlOpener open) : _open(std::move(open)) {
    HP_ASSERT(_open, "give UrlStorePage an opener, such as DeviceInfo::OpenUrl");
}

bool UrlStorePage::Open(const std::string& storeUrl, const std::string& webFallback) {
    if (_open(storeUrl)) return true;
    if (webFallback.empty()) return false;
    log::Info("store address {} not taken; opening the store's web page {}", storeUrl, webFallback);
    return _open(webFallback);
}

}  // namespace hp::native
