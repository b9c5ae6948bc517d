#include "catalogue/BannerData.h"

#include "app/Commands.h"
#include "app/MainBus.h"

namespace hp::catalogue {

void BannerData::OnClick(app::MainBus& bus) const {
    if (Type == ActionType::OpenDaily) bus.SendCommand(app::CommandNavigationToDaily{});
}

}  // namespace hp::catalogue
