#include "hosts/common/AdMode.h"

bool parseAdMode(const std::string& text, AdMode& out) {
    if (text == "none") out = AdMode::None;
    else if (text == "stand-in") out = AdMode::StandIn;
    else return false;
    return true;
}
