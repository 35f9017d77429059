#pragma once
// The product's identity (names and version texts) and the texts of the
// platform menu entries.

#include <QString>

namespace Zelvo {

QString productName();      // "Vexlor"
QString productVersion();   // "17.7"
QString makerName();        // "ZELVO"
QString fullVersionText();  // "17.7.2540.25358 plugin (64bit)"

// Menu texts, translated in the context "MacMenu".
namespace MacMenu {
QString apply();
QString run();
QString helpMenu();
QString help();
QString webSite();
QString about();
QString preferences();
QString cancel();
QString quit();
QString homePage();
} // namespace MacMenu

} // namespace Zelvo
