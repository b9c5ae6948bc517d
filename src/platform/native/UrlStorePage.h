// UrlStorePage: the store page for systems that open store addresses like any other address (the desktop,
// where a market:// address usually finds no handler): it hands over the store address and, when the
// system does not take it, the store's web page. Owned by whoever opens the store. Main thread only.
#pragma once

#include "platform/native/NativeServices.h"

namespace hp::native {

class UrlStorePage final : public StorePage {
public:
    explicit UrlStorePage(UrlOpener open);

    bool Open(const std::string& storeUrl, const std::string& webFallback) override;

private:
    UrlOpener _open;
};

}  // namespace hp::native
