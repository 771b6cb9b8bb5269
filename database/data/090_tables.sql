-- Store tables edited on the archive-form template. Code 0 of each is the
-- "none" row delivered with the database; products and departments refer to
-- the codes, so a code still in use cannot be deleted.

CREATE TABLE Iva (
    CodIva     INTEGER NOT NULL PRIMARY KEY,
    ValoreIva  REAL DEFAULT 0,
    fEdit      INTEGER DEFAULT 0,
    LastEdit   TEXT
);

CREATE TABLE Sconto (
    CodSconto     INTEGER NOT NULL PRIMARY KEY,
    ValoreSconto  REAL DEFAULT 0,
    fEdit         INTEGER DEFAULT 0,
    LastEdit      TEXT
);

CREATE TABLE Tara (
    CodTara     INTEGER NOT NULL PRIMARY KEY,
    ValoreTara  REAL DEFAULT 0,   -- grams
    fEdit       INTEGER DEFAULT 0,
    LastEdit    TEXT
);

CREATE TABLE PesoFisso (
    CodPesoFisso  INTEGER NOT NULL PRIMARY KEY,
    ValPesoFisso  REAL DEFAULT 0,  -- grams
    fEdit         INTEGER DEFAULT 0,
    LastEdit      TEXT
);

CREATE TABLE GruppoMerc (
    CodGruppoMerc  INTEGER NOT NULL PRIMARY KEY,
    DesGruppoMerc  TEXT,
    HALO           REAL DEFAULT 0,
    fEdit          INTEGER DEFAULT 0,
    LastEdit       TEXT
);

CREATE TABLE Cliente (
    CodCliente  INTEGER NOT NULL PRIMARY KEY,
    DesCliente  TEXT,
    fEdit       INTEGER DEFAULT 0,
    LastEdit    TEXT
);

CREATE TABLE MesPubblicita (
    CodMesPub  INTEGER NOT NULL PRIMARY KEY,
    DesMesPub  TEXT,
    fEdit      INTEGER DEFAULT 0,
    LastEdit   TEXT
);

-- Stato holds the mode (training or sale), Istruzione the connection state.
CREATE TABLE Operatore (
    CodOperatore   INTEGER NOT NULL PRIMARY KEY,
    NomeOperatore  TEXT,
    CodSettore     INTEGER DEFAULT 0 REFERENCES Settore (CodSettore),
    Stato          INTEGER DEFAULT 0,
    Istruzione     INTEGER DEFAULT 0,
    SecurityLev    INTEGER,
    PIN            TEXT,
    fEdit          INTEGER DEFAULT 0,
    LastEdit       TEXT
);
