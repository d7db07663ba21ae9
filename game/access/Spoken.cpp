/*
 * Builds the phrases a listener hears from a table of texts in the player's language, with
 * numbered marks for the values. line() looks a text up and passes it to fill(), and cell and
 * candy phrases are put together from smaller ones the same way. The table is loaded on the first
 * words() call of a session.
 */
#include "game/access/Spoken.h"

#include <memory>

#include "engine/app/Session.h"
#include "game/board/BoardGrid.h"
#include "game/shell/PlatformInfo.h"

const Spoken& Spoken::words() {
    return eng::Session::current().keep<Spoken>([] {
        auto spoken = std::make_unique<Spoken>();
        spoken->table_.load(PlatformInfo::getLanguage(), "Spoken.plist");
        return spoken;
    });
}

std::string Spoken::line(const std::string& key, std::initializer_list<std::string> values) const {
    return fill(table_.get(key), values);
}

std::string Spoken::fill(std::string text, std::initializer_list<std::string> values) {
    int n = 1;
    for (const std::string& value : values) {
        const std::string mark = "{" + std::to_string(n++) + "}";
        // The search goes on behind the inserted value, so a value that contains its own mark is
        // not replaced again and the loop ends.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

std::string Spoken::candy(StarColor colour) const {
    return isPiece(colour) ? table_.get("candy_" + std::to_string(colourCode(colour))) : std::string();
}

// A count of 1 takes the singular name from candy(); the mixed case is tested first, so its name
// is the same whatever the count.
std::string Spoken::candies(StarColor colour, int count) const {
    const std::string name = !isPiece(colour) ? table_.get("candies_mixed")
                             : count == 1                   ? candy(colour)
                                                            : table_.get("candies_" + std::to_string(colourCode(colour)));
    return line("count_candies", {std::to_string(count), name});
}

int Spoken::spokenRow(int row) { return BoardGrid::kRows - row; }

std::string Spoken::cell(int row, int col, StarColor colour) const {
    if (!isPiece(colour)) return table_.get("cell_empty");
    return line("cell", {candy(colour), std::to_string(spokenRow(row)), std::to_string(spokenColumn(col))});
}

std::string Spoken::button(const std::string& owner, const std::string& name) const {
    // For owner "Menu" and name "play" the keys tried are btn_Menu_play, then btn_play.
    for (const std::string& key : {"btn_" + owner + "_" + name, "btn_" + name})
        if (table_.has(key)) return table_.get(key);
    return name;
}
