// Texts for the error codes the server answers a refused command with. A code
// missing here is shown with the message the server sent along.

#include <span>

#include "client/i18n/tables.h"

namespace i18n {
namespace {

// Error texts have no fallback from one language to the other. A code added here therefore needs
// its partner in the english list too, or players using English see the server's message instead.
// The codes are lookup keys and must stay the same in both lists; only the texts are translated.
constexpr Entry german[] = {
    {"insufficient_resources", "Nicht genug Rohstoffe"},
    {"invalid_placement", "Hier kann nicht gebaut werden"},
    {"invalid_road", "Ungültiger Wegverlauf"},
    {"no_free_settler", "Kein freier Siedler verfügbar"},
    {"game_full", "Spiel ist voll"},
    {"game_not_found", "Spiel nicht gefunden"},
    {"not_creator", "Nur der Ersteller kann starten"},
    {"not_in_lobby", "Nicht in einem Spiel"},
    {"bad_request", "Ungültige Anfrage"},
    {"too_many_games", "Zu viele Spiele – lösche zuerst eines deiner Spiele"},
    {"limit_reached", "Obergrenze erreicht"},
    {"server_stopping", "Der Server wird beendet – dein Spiel ist gespeichert"},
};

// Holds the same codes as german in the same order, which makes a gap easy to spot.
constexpr Entry english[] = {
    {"insufficient_resources", "Not enough resources"},
    {"invalid_placement", "Can't build here"},
    {"invalid_road", "Invalid road path"},
    {"no_free_settler", "No free settler available"},
    {"game_full", "Game is full"},
    {"game_not_found", "Game not found"},
    {"not_creator", "Only the creator can start"},
    {"not_in_lobby", "Not in a game"},
    {"bad_request", "Bad request"},
    {"too_many_games", "Too many games – delete one of yours first"},
    {"limit_reached", "Limit reached"},
    {"server_stopping", "The server is stopping – your game is saved"},
};

}  // namespace

// The span only points at the array, which has static storage, so it stays valid for the whole
// run.
std::span<const Entry> germanErrorTexts() {
  return german;
}
std::span<const Entry> englishErrorTexts() {
  return english;
}

}  // namespace i18n
