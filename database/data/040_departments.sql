-- Store departments, sectors and the scale networks.

CREATE TABLE Settore (
    CodSettore  INTEGER NOT NULL PRIMARY KEY,
    DesSettore  TEXT,
    fEdit       INTEGER DEFAULT 0,
    LastEdit    TEXT
);

-- Department 0 holds the common products and is delivered with the database.
-- The twelve default codes are kept as typed (text); each is in force only
-- while its flag is set.
CREATE TABLE Reparto (
    CodReparto         INTEGER NOT NULL PRIMARY KEY,
    DesReparto         TEXT,
    CodSettore         INTEGER DEFAULT 0 REFERENCES Settore (CodSettore),
    CodMesPub          INTEGER DEFAULT 0 REFERENCES MesPubblicita (CodMesPub),
    TALON              INTEGER DEFAULT 0,
    fCarcassa          INTEGER DEFAULT 0,  -- CarcassMode Non-Preset
    fCarcassaOnLine    INTEGER DEFAULT 0,  -- CarcassMode Preset
    fCarcassaReceipt   INTEGER DEFAULT 0,
    fCarcassaCounter   INTEGER DEFAULT 0,
    fCarcassaClearTot  INTEGER DEFAULT 0,
    CarcassaShelfLife  INTEGER,
    fFormEtich         INTEGER DEFAULT 0,
    CodFormEtich       TEXT,
    fCliche            INTEGER DEFAULT 0,
    CodCliche          TEXT,
    fSecMes            INTEGER DEFAULT 0,
    CodSecMes          TEXT,
    fMesPromo          INTEGER DEFAULT 0,
    CodMesPromo        TEXT,
    fTabIva1           INTEGER DEFAULT 0,
    CodTabIva1         TEXT,
    fTabIva2           INTEGER DEFAULT 0,
    CodTabIva2         TEXT,
    fTabBarCode        INTEGER DEFAULT 0,
    CodTabBarCode      TEXT,
    fTabTara           INTEGER DEFAULT 0,
    CodTabTara         TEXT,
    fTipoData1         INTEGER DEFAULT 0,
    CodTipoData1       TEXT,
    fDurata1           INTEGER DEFAULT 0,
    CodDurata1         TEXT,
    fTipoData2         INTEGER DEFAULT 0,
    CodTipoData2       TEXT,
    fDurata2           INTEGER DEFAULT 0,
    CodDurata2         TEXT,
    fEdit              INTEGER DEFAULT 0,
    LastEdit           TEXT
);

-- One row per network (host). CodTipoScale is a model of Services, which
-- lives in the application database.
CREATE TABLE Rete (
    IdHostRete     INTEGER NOT NULL PRIMARY KEY,
    DesRete        TEXT,
    CodGroupScale  INTEGER DEFAULT 0,  -- ScaleFamily
    CodTipoScale   INTEGER DEFAULT 0,
    "Transaction"  INTEGER DEFAULT 0,  -- receipt collection
    DataSecurity   INTEGER DEFAULT 0,
    TypeRete       TEXT,               -- LinkType
    Com            TEXT,
    BAUD           TEXT,
    ECHO           TEXT,
    IPAdd          TEXT,
    IDPort         TEXT,
    NODE_ID        TEXT,
    fEdit          INTEGER DEFAULT 0,
    LastEdit       TEXT
);

-- A network and its scales are saved and deleted in one transaction, so the
-- references to Rete are checked at its commit.
CREATE TABLE "Rete-Scale" (
    IdScale          INTEGER NOT NULL PRIMARY KEY,
    IdHostRete       INTEGER REFERENCES Rete (IdHostRete) DEFERRABLE INITIALLY DEFERRED,
    IdSlave          INTEGER DEFAULT 0,
    "master-slave"   INTEGER DEFAULT 0,
    DesScale         TEXT,
    IdReparto_Scale  INTEGER DEFAULT -1,
    fReparto         INTEGER DEFAULT 0
);

CREATE TABLE "Rete-Reparto" (
    CodReparto       INTEGER REFERENCES Reparto (CodReparto),
    IdHostrete       INTEGER REFERENCES Rete (IdHostRete) DEFERRABLE INITIALLY DEFERRED,
    IdReparto_Scale  INTEGER DEFAULT -1
);
