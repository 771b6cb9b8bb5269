#pragma once
// The File menu's store items in multi-store mode: a new store, or another
// store made the working one, with the program's database closed meanwhile.
//
// A store is never entered on the rights held in another: the user logs in
// to the store about to be opened (a new store's only user is the
// administrator of the store in use, with the same password), and a
// cancelled or failed login keeps the store in use. Opening the store in
// use is refused with a message: nothing is closed, copied or logged in. Before the files change,
// every open window closes, each editor with edits not applied asking to
// save them or drop them (Annulla keeps the store in use).
namespace ulvo::shell {
class MDIFormMain;
}

namespace ulvo::options::StoreActions {

// Asks for the new store's name and creates it ("Nuovo esercente").
void NuovoEsercente(shell::MDIFormMain &main);
// Lets the user pick a store and activates it ("Apri esercente").
void ApriEsercente(shell::MDIFormMain &main);

} // namespace ulvo::options::StoreActions
