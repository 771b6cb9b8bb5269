#pragma once
// The File menu's store items in multi-store mode: a new store, or another
// store made the working one, with the program's database closed meanwhile.
class QWidget;

namespace ulvo::StoreActions {

// Asks for the new store's name and creates it ("Nuovo esercente").
void NuovoEsercente(QWidget *mainWindow);
// Lets the user pick a store and activates it ("Apri esercente").
void ApriEsercente(QWidget *mainWindow);

} // namespace ulvo::StoreActions
