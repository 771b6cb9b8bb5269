-- Shell tables of the data database: store options, users and their rights,
-- user-defined commands.

-- Exactly one row, delivered with the database; never added or deleted.
CREATE TABLE Opzioni (
    NEGOZIO          TEXT,
    INDIRIZZO        TEXT,
    CAP              TEXT,
    CITTA            TEXT,
    PROV             TEXT,
    CODNEGOZIO       TEXT,
    DesNegozio       TEXT,
    ValutaRif        INTEGER DEFAULT 0,  -- CurrencyCode
    ValEuro          REAL,               -- lire per euro
    PriceFormat      TEXT,
    PriceFormat_Sec  TEXT,
    AltChiusuraTot   INTEGER DEFAULT 0,
    bHideButton      INTEGER DEFAULT 0,
    bLastTotalDay    INTEGER DEFAULT 0,
    bCheckPromo      INTEGER DEFAULT 0,
    bCollScon        INTEGER DEFAULT 0
);

-- UserPassword holds a salted Argon2id hash, never the password.
CREATE TABLE Utente (
    UserLogin     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    UserPassword  TEXT,
    UserDesc      TEXT
);

-- No reference to Utente: a user row is deleted before its functions.
-- CodFunzione is a code of Funzione, which lives in the application database.
CREATE TABLE Utente_Funzione (
    UserLogin    TEXT NOT NULL COLLATE NOCASE,
    CodFunzione  INTEGER NOT NULL,
    PRIMARY KEY (UserLogin, CodFunzione)
);

CREATE TABLE CommandHD (
    CodCommand  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    DesCommand  TEXT COLLATE NOCASE
);

-- Deleting a command header takes its lines with it.
CREATE TABLE CommandDT (
    CodCommand  TEXT NOT NULL COLLATE NOCASE
                REFERENCES CommandHD (CodCommand) ON DELETE CASCADE,
    CodRiga     INTEGER DEFAULT 0,
    DesRiga     TEXT
);
