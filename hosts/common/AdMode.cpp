/*
 * Turns the text of the --ads option into a mode, or an error message.
 */
#include "hosts/common/AdMode.h"

std::string readAdMode(const std::string& text, AdMode& out) {
    if (text == "none") out = AdMode::None;
    else if (text == "stand-in") out = AdMode::StandIn;
    else return "--ads is none or stand-in, not '" + text + "'";
    return {};
}
