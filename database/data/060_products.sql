-- Products of every family. KL, VELDRA and ZT rows and T422 base products
-- carry CodCustomer 0; a T422 per-customer variant carries its customer; a
-- T422 weight-range sub-product has fSubPlu set and a code from 900000.
-- A code 0 in a reference column is the "none" row of the referred table.
-- The change mark and the option columns it is compared with are never
-- Null, so that a saved change always reaches the mark.
CREATE TABLE Plu (
    CodSettore          INTEGER DEFAULT 0,
    CodReparto          INTEGER NOT NULL REFERENCES Reparto (CodReparto),
    CodPlu              INTEGER NOT NULL,
    CodCustomer         INTEGER NOT NULL DEFAULT 0 REFERENCES Cliente (CodCliente),
    CodArticolo         TEXT,
    DesPlu              TEXT,       -- scale text
    DesPluRTF1          TEXT,
    DesPluRTF2          TEXT,
    DesPluRTF3          TEXT,
    MsgVal              TEXT,       -- T422 label cliche, rich text
    DesPlushort         TEXT,
    LenTextRow          INTEGER DEFAULT 0,
    Quantita            INTEGER DEFAULT 0,
    PzUnita             REAL DEFAULT 0,
    CostoIniziale       REAL DEFAULT 0,
    PcMargine           REAL DEFAULT 0,
    PzPrimoPromo        REAL DEFAULT 0,
    PzSecondoPromo      REAL DEFAULT 0,
    PesoLibero          INTEGER DEFAULT 0,
    PezziLiberi         INTEGER DEFAULT 0,
    SogliaPeso1         INTEGER DEFAULT 0,
    SogliaPeso2         INTEGER DEFAULT 0,
    SogliaPezzi1        INTEGER DEFAULT 0,
    SogliaPezzi2        INTEGER DEFAULT 0,
    PromoDataA          TEXT,
    DurataData1         INTEGER DEFAULT 0,
    DurataData2         INTEGER DEFAULT 0,
    EAN                 TEXT,
    EANArticle          TEXT,
    CodSubRep           INTEGER DEFAULT 0,
    DataAttivoA         TEXT,
    CodGruppo           INTEGER DEFAULT 0 REFERENCES GruppoMerc (CodGruppoMerc),
    CodIva1             INTEGER DEFAULT 0 REFERENCES Iva (CodIva),
    CodIva2             INTEGER DEFAULT 0 REFERENCES Iva (CodIva),
    CodMesPromo         INTEGER DEFAULT 0,  -- MesEtichetta code
    "CodEtich-P"        INTEGER DEFAULT 0 REFERENCES Etichetta (CodEtichetta),
    CodMsg1             INTEGER DEFAULT 0,  -- MesEtichetta code
    CodMsg2             INTEGER DEFAULT 0,  -- MesEtichetta code
    CodPromoTimePeriod  INTEGER DEFAULT 0 REFERENCES TabTimePeriod (IdTimePeriod),
    "Banco-Prepak"      INTEGER NOT NULL DEFAULT 0,
    "Open-Close"        INTEGER NOT NULL DEFAULT 0,
    fMsgPromo           INTEGER NOT NULL DEFAULT 0,
    CodBarCode          INTEGER DEFAULT 0,  -- label BarCode format 1 to 9, 0 none
    fBarcode            INTEGER NOT NULL DEFAULT 0,
    CodTara             INTEGER DEFAULT 0 REFERENCES Tara (CodTara),
    CodPesoFix          INTEGER DEFAULT 0 REFERENCES PesoFisso (CodPesoFisso),
    PesoFissoVal        INTEGER DEFAULT 0,
    "Peso-Confezione"   INTEGER NOT NULL DEFAULT 0,  -- SaleUnit
    PzKgPos             INTEGER NOT NULL DEFAULT 0,
    fAttivo             INTEGER NOT NULL DEFAULT 0,  -- PluState
    CodSconto1          INTEGER DEFAULT 0 REFERENCES Sconto (CodSconto),
    CodSconto2          INTEGER DEFAULT 0 REFERENCES Sconto (CodSconto),
    Totale1             REAL DEFAULT 0,
    Totale2             INTEGER DEFAULT 0,
    Totale3             INTEGER DEFAULT 0,
    Totale5             INTEGER DEFAULT 0,
    TipoPromo           INTEGER NOT NULL DEFAULT 0,  -- PromoType
    TipoData1           INTEGER NOT NULL DEFAULT 0,  -- DateKind
    TipoData2           INTEGER NOT NULL DEFAULT 0,  -- DateKind
    fCarcassPLU         INTEGER NOT NULL DEFAULT 0,
    FlagNumber          TEXT,
    EtichVal            INTEGER DEFAULT 0,
    EtichVal_sub        INTEGER DEFAULT 0,
    BarCodeVal          INTEGER DEFAULT 0,
    PrintLabPrg         INTEGER DEFAULT 0,
    PrintLabPos         INTEGER DEFAULT 0,
    PrintPlungerFor     INTEGER DEFAULT 0,
    PrintStopPos        INTEGER DEFAULT 0,
    PrintConvSpeed      INTEGER DEFAULT 0,  -- ConveyorSpeed
    TaraVal             INTEGER DEFAULT 0,
    PesoCheckMode       INTEGER DEFAULT 0,  -- WeightCheckMode
    PesoCheckLow        INTEGER DEFAULT 0,
    PesoCheckUpper      INTEGER DEFAULT 0,
    PesoCheckFix        INTEGER DEFAULT 0,
    CodTabPeso          INTEGER DEFAULT 0,
    fSubPlu             INTEGER DEFAULT 0,
    fEditSubPlu         INTEGER DEFAULT 0,  -- SubPluChange
    fEdit               INTEGER NOT NULL DEFAULT 0,  -- PluChange
    LastEdit            TEXT,
    PRIMARY KEY (CodReparto, CodPlu, CodCustomer)
);

-- The change tracking of a send looks for the products whose promotion or
-- active period has ended: through these it reads those alone.
CREATE INDEX PluPromoEnd ON Plu (CodReparto, PromoDataA);
CREATE INDEX PluActiveUntil ON Plu (CodReparto, DataAttivoA);
