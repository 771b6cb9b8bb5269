-- The Scale.mdb that the third release of the schema (version 3) delivered,
-- as sqlite3's .dump writes it: the earlier release a shop upgrades from.
PRAGMA user_version = 3;
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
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
INSERT INTO Opzioni VALUES('','','','','','','',1,1936.2699999999999817,'###,###,##0.00','###,###,##0',0,0,0,0,0);
CREATE TABLE Utente (
    UserLogin     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    UserPassword  TEXT,
    UserDesc      TEXT
);
CREATE TABLE Utente_Funzione (
    UserLogin    TEXT NOT NULL COLLATE NOCASE,
    CodFunzione  INTEGER NOT NULL,
    PRIMARY KEY (UserLogin, CodFunzione)
);
CREATE TABLE CommandHD (
    CodCommand  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    DesCommand  TEXT COLLATE NOCASE
);
CREATE TABLE CommandDT (
    CodCommand  TEXT NOT NULL COLLATE NOCASE
                REFERENCES CommandHD (CodCommand) ON DELETE CASCADE,
    CodRiga     INTEGER DEFAULT 0,
    DesRiga     TEXT
);
CREATE TABLE Settore (
    CodSettore  INTEGER NOT NULL PRIMARY KEY,
    DesSettore  TEXT,
    fEdit       INTEGER DEFAULT 0,
    LastEdit    TEXT
);
INSERT INTO Settore VALUES(0,'',0,NULL);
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
INSERT INTO Reparto VALUES(0,'Prodotti comuni',0,0,0,0,0,0,0,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL,0,NULL);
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
CREATE TABLE IF NOT EXISTS "Rete-Scale" (
    IdScale          INTEGER NOT NULL PRIMARY KEY,
    IdHostRete       INTEGER REFERENCES Rete (IdHostRete) DEFERRABLE INITIALLY DEFERRED,
    IdSlave          INTEGER DEFAULT 0,
    "master-slave"   INTEGER DEFAULT 0,
    DesScale         TEXT,
    IdReparto_Scale  INTEGER DEFAULT -1,
    fReparto         INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS "Rete-Reparto" (
    CodReparto       INTEGER REFERENCES Reparto (CodReparto),
    IdHostrete       INTEGER REFERENCES Rete (IdHostRete) DEFERRABLE INITIALLY DEFERRED,
    IdReparto_Scale  INTEGER DEFAULT -1
);
CREATE TABLE ErrorLog (
    IdErrorLog  INTEGER PRIMARY KEY,
    IdDate      TEXT,               -- "yyyy-MM-dd HH:mm:ss"
    Error       INTEGER DEFAULT 0,
    Command     TEXT,
    Message     TEXT
);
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
CREATE TABLE Total_Grand (
    IdData                TEXT,
    SalesValue            REAL DEFAULT 0,
    ReceiptCount          REAL DEFAULT 0,
    ReceiptDiscountValue  REAL DEFAULT 0,
    VoidValue             REAL DEFAULT 0,
    VoidCount             REAL DEFAULT 0,
    NoSaleCount           REAL DEFAULT 0,
    CounterValue          REAL DEFAULT 0,
    PrePackValue          REAL DEFAULT 0,
    ManualPluDiscount     REAL DEFAULT 0,
    TransactionCount      REAL DEFAULT 0,
    ReturnValue           REAL DEFAULT 0,
    ReturnCount           INTEGER DEFAULT 0,
    TaxValue              REAL DEFAULT 0,
    Tax0 REAL DEFAULT 0, Tax1 REAL DEFAULT 0, Tax2 REAL DEFAULT 0, Tax3 REAL DEFAULT 0, Tax4 REAL DEFAULT 0,
    Tax5 REAL DEFAULT 0, Tax6 REAL DEFAULT 0, Tax7 REAL DEFAULT 0, Tax8 REAL DEFAULT 0, Tax9 REAL DEFAULT 0,
    SalesValue0 REAL DEFAULT 0, SalesValue1 REAL DEFAULT 0, SalesValue2 REAL DEFAULT 0,
    SalesValue3 REAL DEFAULT 0, SalesValue4 REAL DEFAULT 0, SalesValue5 REAL DEFAULT 0,
    SalesValue6 REAL DEFAULT 0, SalesValue7 REAL DEFAULT 0, SalesValue8 REAL DEFAULT 0,
    SalesValue9 REAL DEFAULT 0,
    -- VAT rates of codes 0 to 9 in force at the closing.
    VTax0 REAL DEFAULT 0, VTax1 REAL DEFAULT 0, VTax2 REAL DEFAULT 0, VTax3 REAL DEFAULT 0, VTax4 REAL DEFAULT 0,
    VTax5 REAL DEFAULT 0, VTax6 REAL DEFAULT 0, VTax7 REAL DEFAULT 0, VTax8 REAL DEFAULT 0, VTax9 REAL DEFAULT 0
);
CREATE TABLE Total_Plu (
    IdData             TEXT,
    CodReparto         INTEGER DEFAULT 0,
    CodPlu             INTEGER DEFAULT 0,
    BCodCustomer       INTEGER DEFAULT 0,
    NormalValue        REAL DEFAULT 0,
    NormalWI           REAL DEFAULT 0,
    OverrideValue      REAL DEFAULT 0,
    OverrideWI         REAL DEFAULT 0,
    TransactionCount   INTEGER DEFAULT 0,
    SalesValuesValid   INTEGER DEFAULT 0,
    SalesValue         REAL DEFAULT 0,
    ZSecondValue       REAL DEFAULT 0,
    ZSecondWI          REAL DEFAULT 0,
    ZThirdValue        REAL DEFAULT 0,
    ZThirdWI           REAL DEFAULT 0,
    ZFreeValue         REAL DEFAULT 0,
    ZFreeWI            REAL DEFAULT 0,
    BTotalWeight       REAL DEFAULT 0,
    BSalesValue        REAL DEFAULT 0,
    BTransactionCount  REAL DEFAULT 0,
    BTotalTareValue    REAL DEFAULT 0,
    Spare1             REAL DEFAULT 0,
    Spare2             REAL DEFAULT 0,
    Spare3             REAL DEFAULT 0,
    Spare4             REAL DEFAULT 0,
    SalesWI            REAL DEFAULT 0
);
CREATE TABLE Total_GruppoMerc (
    IdData         TEXT,
    CodGruppoMerc  INTEGER DEFAULT 0,
    PrePackItems   REAL DEFAULT 0,
    PrePackWeight  REAL DEFAULT 0,
    PrePackValue   REAL DEFAULT 0,
    CounterItems   REAL DEFAULT 0,
    CounterWeight  REAL DEFAULT 0,
    CounterValue   REAL DEFAULT 0,
    SalesValue     REAL DEFAULT 0,
    SalesItem      REAL DEFAULT 0,
    ReturnValue    REAL DEFAULT 0,
    ReturnCount    INTEGER DEFAULT 0
);
CREATE TABLE Total_Macchina (
    IdData                 TEXT,
    IdScale                INTEGER DEFAULT 0,
    SalesValue             REAL DEFAULT 0,
    SalesTransactionCount  REAL DEFAULT 0,
    CounterValue           REAL DEFAULT 0,
    PrePackValue           REAL DEFAULT 0,
    TransactionCount       REAL DEFAULT 0,
    TotalWeight            REAL DEFAULT 0
);
CREATE TABLE Total_Operatore (
    IdData                 TEXT,
    CodOperatore           INTEGER DEFAULT 0,
    SalesValue             REAL DEFAULT 0,
    ReceiptCount           REAL DEFAULT 0,
    ManualReceiptDiscount  REAL DEFAULT 0,
    VoidValue              REAL DEFAULT 0,
    VoidCount              INTEGER DEFAULT 0,
    NoSaleCount            INTEGER DEFAULT 0,
    CounterValue           REAL DEFAULT 0,
    PrePackValue           REAL DEFAULT 0,
    PrePackWeight          REAL DEFAULT 0,
    PrePackItems           REAL DEFAULT 0,
    ManualPluDiscount      REAL DEFAULT 0,
    TransactionCount       REAL DEFAULT 0,
    ReturnValue            REAL DEFAULT 0,
    ReturnCount            INTEGER DEFAULT 0,
    OverrideValue          REAL DEFAULT 0,
    OverrideCount          INTEGER DEFAULT 0
);
CREATE TABLE Total_Orario (
    IdData                 TEXT,
    CodHour                INTEGER DEFAULT 0,
    SalesValue             REAL DEFAULT 0,
    ReceiptCount           REAL DEFAULT 0,
    ManualReceiptDiscount  REAL DEFAULT 0,
    VoidValue              REAL DEFAULT 0,
    VoidCount              INTEGER DEFAULT 0,
    NoSaleCount            INTEGER DEFAULT 0,
    CounterValue           REAL DEFAULT 0,
    PrePackValue           REAL DEFAULT 0,
    ManualPluDiscount      REAL DEFAULT 0,
    TransactionCount       REAL DEFAULT 0,
    ReturnValue            REAL DEFAULT 0,
    ReturnCount            INTEGER DEFAULT 0
);
CREATE TABLE Total_Reparto (
    IdData            TEXT,
    CodDepartment     INTEGER DEFAULT 0,
    CounterValue      REAL DEFAULT 0,
    PrePackValue      REAL DEFAULT 0,
    SalesValue        REAL DEFAULT 0,
    TransactionCount  REAL DEFAULT 0
);
CREATE TABLE Total_Carcassa (
    IdData               TEXT,
    CarcassNumber        TEXT,
    TotalValue           REAL DEFAULT 0,
    TotalWeight          REAL DEFAULT 0,
    TotalItem            REAL DEFAULT 0,
    TransactionCount     INTEGER DEFAULT 0,
    LastPackDate         TEXT,
    PreWeightModeWeight  INTEGER DEFAULT 0,
    WeightLimit          INTEGER DEFAULT 0,
    ExpiryDate           TEXT,
    CodGroupScale        INTEGER DEFAULT 0  -- ScaleFamily
);
CREATE TABLE Total_Hand (
    IdData             TEXT,
    CodDepartment      INTEGER DEFAULT 0,
    WghdSaleVL         REAL DEFAULT 0,
    WghdSaleWI         REAL DEFAULT 0,
    WghdCounterVL      REAL DEFAULT 0,
    WghdCounterWI      REAL DEFAULT 0,
    WghdPrepackVL      REAL DEFAULT 0,
    WghdPrepackWI      REAL DEFAULT 0,
    WghdReturnVL       REAL DEFAULT 0,
    WghdReturnWI       REAL DEFAULT 0,
    WghdTransCN        INTEGER DEFAULT 0,
    WghdReturnCN       INTEGER DEFAULT 0,
    PNoWghdSaleVL      REAL DEFAULT 0,
    PNoWghdSaleIT      REAL DEFAULT 0,
    PNoWghdCounterVL   REAL DEFAULT 0,
    PNoWghdCounterIT   REAL DEFAULT 0,
    PNoWghdPrepackVL   REAL DEFAULT 0,
    PNoWghdPrepackIT   REAL DEFAULT 0,
    PNoWghdReturnVL    REAL DEFAULT 0,
    PNoWghdReturnIT    REAL DEFAULT 0,
    PNoWghdTransCN     INTEGER DEFAULT 0,
    PNoWghdReturnCN    INTEGER DEFAULT 0,
    NNoWghdSaleVL      REAL DEFAULT 0,
    NNoWghdSaleIT      REAL DEFAULT 0,
    NNoWghdCounterVL   REAL DEFAULT 0,
    NNoWghdCounterIT   REAL DEFAULT 0,
    NNoWghdPrepackVL   REAL DEFAULT 0,
    NNoWghdPrepackIT   REAL DEFAULT 0,
    NNoWghdReturnVL    REAL DEFAULT 0,
    NNoWghdReturnIT    REAL DEFAULT 0,
    NNoWghdTransCN     INTEGER DEFAULT 0,
    NNoWghdReturnCN    INTEGER DEFAULT 0
);
CREATE TABLE Total_Chiusura (
    IdData         TEXT NOT NULL PRIMARY KEY,
    CodGroupScale  INTEGER NOT NULL,          -- ScaleFamily
    Stato          INTEGER NOT NULL,          -- 1 stored, 2 clearing under way, 3 cleared, 4 clearing refused
    Parti          TEXT,                      -- the parts of the scales cleared ("totali;carcassa")
    InCorso        TEXT,                      -- the part whose clearing was started last and never answered
    AvvioAzzeramento TEXT                     -- when that part's clearing started (ISO, milliseconds)
);
CREATE TABLE Total_Azzeramento (
    IdData    TEXT NOT NULL,
    Corsa     INTEGER NOT NULL,
    Parte     TEXT NOT NULL,     -- what the run clears, and so which totals: "totali" (KL and VELDRA sales
                                 -- and machine totals), "reparto 8" (T422 products of a department),
                                 -- "macchina 20" (a T422 machine), "carcassa" (carcass totals)
    Ordine    TEXT NOT NULL,     -- the run's command file ("Totalcom.090"), which the driver's answer names
    IdScale   INTEGER NOT NULL,  -- a scale the run reaches; 0 when the network listed none
    Esito     INTEGER NOT NULL,  -- 0 run started, no answer read yet; 1 cleared; 2 not cleared; 3 not known;
                                 -- 4 cleared, 5 not cleared as a person said; 6 not cleared as presumed
                                 -- (the scale read what was stored), which later readings check again
    PRIMARY KEY (IdData, Corsa, IdScale)
);
CREATE TABLE Total_Residuo (
    IdData   TEXT NOT NULL,
    Parte    TEXT NOT NULL,
    IdScale  INTEGER NOT NULL,
    PRIMARY KEY (IdData, Parte, IdScale)
);
CREATE TABLE Total_Grand_Residuo(
  IdData TEXT,
  SalesValue REAL,
  ReceiptCount REAL,
  ReceiptDiscountValue REAL,
  VoidValue REAL,
  VoidCount REAL,
  NoSaleCount REAL,
  CounterValue REAL,
  PrePackValue REAL,
  ManualPluDiscount REAL,
  TransactionCount REAL,
  ReturnValue REAL,
  ReturnCount INT,
  TaxValue REAL,
  Tax0 REAL,
  Tax1 REAL,
  Tax2 REAL,
  Tax3 REAL,
  Tax4 REAL,
  Tax5 REAL,
  Tax6 REAL,
  Tax7 REAL,
  Tax8 REAL,
  Tax9 REAL,
  SalesValue0 REAL,
  SalesValue1 REAL,
  SalesValue2 REAL,
  SalesValue3 REAL,
  SalesValue4 REAL,
  SalesValue5 REAL,
  SalesValue6 REAL,
  SalesValue7 REAL,
  SalesValue8 REAL,
  SalesValue9 REAL,
  VTax0 REAL,
  VTax1 REAL,
  VTax2 REAL,
  VTax3 REAL,
  VTax4 REAL,
  VTax5 REAL,
  VTax6 REAL,
  VTax7 REAL,
  VTax8 REAL,
  VTax9 REAL
);
CREATE TABLE Total_Plu_Residuo(
  IdData TEXT,
  CodReparto INT,
  CodPlu INT,
  BCodCustomer INT,
  NormalValue REAL,
  NormalWI REAL,
  OverrideValue REAL,
  OverrideWI REAL,
  TransactionCount INT,
  SalesValuesValid INT,
  SalesValue REAL,
  ZSecondValue REAL,
  ZSecondWI REAL,
  ZThirdValue REAL,
  ZThirdWI REAL,
  ZFreeValue REAL,
  ZFreeWI REAL,
  BTotalWeight REAL,
  BSalesValue REAL,
  BTransactionCount REAL,
  BTotalTareValue REAL,
  Spare1 REAL,
  Spare2 REAL,
  Spare3 REAL,
  Spare4 REAL,
  SalesWI REAL
);
CREATE TABLE Total_GruppoMerc_Residuo(
  IdData TEXT,
  CodGruppoMerc INT,
  PrePackItems REAL,
  PrePackWeight REAL,
  PrePackValue REAL,
  CounterItems REAL,
  CounterWeight REAL,
  CounterValue REAL,
  SalesValue REAL,
  SalesItem REAL,
  ReturnValue REAL,
  ReturnCount INT
);
CREATE TABLE Total_Operatore_Residuo(
  IdData TEXT,
  CodOperatore INT,
  SalesValue REAL,
  ReceiptCount REAL,
  ManualReceiptDiscount REAL,
  VoidValue REAL,
  VoidCount INT,
  NoSaleCount INT,
  CounterValue REAL,
  PrePackValue REAL,
  PrePackWeight REAL,
  PrePackItems REAL,
  ManualPluDiscount REAL,
  TransactionCount REAL,
  ReturnValue REAL,
  ReturnCount INT,
  OverrideValue REAL,
  OverrideCount INT
);
CREATE TABLE Total_Orario_Residuo(
  IdData TEXT,
  CodHour INT,
  SalesValue REAL,
  ReceiptCount REAL,
  ManualReceiptDiscount REAL,
  VoidValue REAL,
  VoidCount INT,
  NoSaleCount INT,
  CounterValue REAL,
  PrePackValue REAL,
  ManualPluDiscount REAL,
  TransactionCount REAL,
  ReturnValue REAL,
  ReturnCount INT
);
CREATE TABLE Total_Reparto_Residuo(
  IdData TEXT,
  CodDepartment INT,
  CounterValue REAL,
  PrePackValue REAL,
  SalesValue REAL,
  TransactionCount REAL
);
CREATE TABLE Total_Hand_Residuo(
  IdData TEXT,
  CodDepartment INT,
  WghdSaleVL REAL,
  WghdSaleWI REAL,
  WghdCounterVL REAL,
  WghdCounterWI REAL,
  WghdPrepackVL REAL,
  WghdPrepackWI REAL,
  WghdReturnVL REAL,
  WghdReturnWI REAL,
  WghdTransCN INT,
  WghdReturnCN INT,
  PNoWghdSaleVL REAL,
  PNoWghdSaleIT REAL,
  PNoWghdCounterVL REAL,
  PNoWghdCounterIT REAL,
  PNoWghdPrepackVL REAL,
  PNoWghdPrepackIT REAL,
  PNoWghdReturnVL REAL,
  PNoWghdReturnIT REAL,
  PNoWghdTransCN INT,
  PNoWghdReturnCN INT,
  NNoWghdSaleVL REAL,
  NNoWghdSaleIT REAL,
  NNoWghdCounterVL REAL,
  NNoWghdCounterIT REAL,
  NNoWghdPrepackVL REAL,
  NNoWghdPrepackIT REAL,
  NNoWghdReturnVL REAL,
  NNoWghdReturnIT REAL,
  NNoWghdTransCN INT,
  NNoWghdReturnCN INT
);
CREATE TABLE Total_Carcassa_Residuo(
  IdData TEXT,
  CarcassNumber TEXT,
  TotalValue REAL,
  TotalWeight REAL,
  TotalItem REAL,
  TransactionCount INT,
  LastPackDate TEXT,
  PreWeightModeWeight INT,
  WeightLimit INT,
  ExpiryDate TEXT,
  CodGroupScale INT
);
CREATE TABLE Total_NonSeparabile (
    IdData    TEXT NOT NULL PRIMARY KEY,
    Chiusure  TEXT NOT NULL,
    Macchine  TEXT NOT NULL
);
CREATE TABLE Iva (
    CodIva     INTEGER NOT NULL PRIMARY KEY,
    ValoreIva  REAL DEFAULT 0,
    fEdit      INTEGER DEFAULT 0,
    LastEdit   TEXT
);
INSERT INTO Iva VALUES(0,0.0,0,NULL);
CREATE TABLE Sconto (
    CodSconto     INTEGER NOT NULL PRIMARY KEY,
    ValoreSconto  REAL DEFAULT 0,
    fEdit         INTEGER DEFAULT 0,
    LastEdit      TEXT
);
INSERT INTO Sconto VALUES(0,0.0,0,NULL);
CREATE TABLE Tara (
    CodTara     INTEGER NOT NULL PRIMARY KEY,
    ValoreTara  REAL DEFAULT 0,   -- grams
    fEdit       INTEGER DEFAULT 0,
    LastEdit    TEXT
);
INSERT INTO Tara VALUES(0,0.0,0,NULL);
CREATE TABLE PesoFisso (
    CodPesoFisso  INTEGER NOT NULL PRIMARY KEY,
    ValPesoFisso  REAL DEFAULT 0,  -- grams
    fEdit         INTEGER DEFAULT 0,
    LastEdit      TEXT
);
INSERT INTO PesoFisso VALUES(0,0.0,0,NULL);
CREATE TABLE GruppoMerc (
    CodGruppoMerc  INTEGER NOT NULL PRIMARY KEY,
    DesGruppoMerc  TEXT,
    HALO           REAL DEFAULT 0,
    fEdit          INTEGER DEFAULT 0,
    LastEdit       TEXT
);
INSERT INTO GruppoMerc VALUES(0,'',0.0,0,NULL);
CREATE TABLE Cliente (
    CodCliente  INTEGER NOT NULL PRIMARY KEY,
    DesCliente  TEXT,
    fEdit       INTEGER DEFAULT 0,
    LastEdit    TEXT
);
INSERT INTO Cliente VALUES(0,'',0,NULL);
CREATE TABLE MesPubblicita (
    CodMesPub  INTEGER NOT NULL PRIMARY KEY,
    DesMesPub  TEXT,
    fEdit      INTEGER DEFAULT 0,
    LastEdit   TEXT
);
INSERT INTO MesPubblicita VALUES(0,'',0,NULL);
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
INSERT INTO Operatore VALUES(0,'',0,0,0,NULL,NULL,0,NULL);
CREATE TABLE Etichetta (
    CodEtichetta           INTEGER NOT NULL PRIMARY KEY,
    DesEtichetta           TEXT,
    CodType                INTEGER DEFAULT 0,  -- LabelOrientation, degrees
    fPreProg               INTEGER DEFAULT 0,
    CodMsg1                INTEGER DEFAULT 0,  -- MesEtichetta code
    CodMsg2                INTEGER DEFAULT 0,
    CodMsg3                INTEGER DEFAULT 0,
    TestoProdotto1         TEXT,
    TestoProdotto2         TEXT,
    TestoProdotto3         TEXT,
    Cliche                 TEXT,
    PrimaData              TEXT,
    SecondaData            TEXT,
    Prezzo                 TEXT,
    Peso                   TEXT,
    Importo                TEXT,
    BarCode                TEXT,
    Messaggio1             TEXT,
    Messaggio2             TEXT,
    Messaggio3             TEXT,
    SimboloPrezzo          TEXT,
    SimboloPeso            TEXT,
    SimboloImporto         TEXT,
    Tara                   TEXT,
    SimboloTara            TEXT,
    SecondoPrezzo          TEXT,
    SimboloSecondoPrezzo   TEXT,
    SecondoImporto         TEXT,
    SimboloSecondoImporto  TEXT,
    Operatore              TEXT,
    SecondoMessaggio       TEXT
);
INSERT INTO Etichetta VALUES(0,'Predefinita',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(1,'(Nessuno)1',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(2,'(Nessuno)2',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(3,'(Nessuno)3',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(4,'(Nessuno)4',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(5,'(Nessuno)5',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(6,'(Nessuno)6',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(7,'(Nessuno)7',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(8,'(Nessuno)8',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(9,'(Nessuno)9',0,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(20,'(Nessuno)20',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(21,'(Nessuno)21',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(22,'(Nessuno)22',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(23,'(Nessuno)23',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(24,'(Nessuno)24',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(25,'(Nessuno)25',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(26,'(Nessuno)26',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(27,'(Nessuno)27',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(28,'(Nessuno)28',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(29,'(Nessuno)29',90,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(40,'(Nessuno)40',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(41,'(Nessuno)41',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(42,'(Nessuno)42',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(43,'(Nessuno)43',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(44,'(Nessuno)44',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(45,'(Nessuno)45',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(46,'(Nessuno)46',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(47,'(Nessuno)47',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(48,'(Nessuno)48',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
INSERT INTO Etichetta VALUES(49,'(Nessuno)49',180,1,0,0,0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);
CREATE TABLE MesEtichetta (
    CodGroupScale        INTEGER NOT NULL DEFAULT 0,  -- ScaleFamily
    CodMesEtichetta      INTEGER NOT NULL,
    DesMesEtichetta      TEXT,
    DesMesEtichettaSend  TEXT,   -- scale text
    DesMesEtichettaRTF   TEXT,
    LabelRef             INTEGER DEFAULT 0,
    LabelSubRef          INTEGER DEFAULT 0,
    fEdit                INTEGER DEFAULT 0,
    LastEdit             TEXT,
    PRIMARY KEY (CodGroupScale, CodMesEtichetta)
);
CREATE TABLE BarCode (
    CodBarCode   INTEGER NOT NULL PRIMARY KEY,
    DesBarCode   TEXT,
    TipoBarCode  INTEGER DEFAULT 0,  -- BarCodeType
    ValBarCode   TEXT,               -- mask
    TipoStampa   INTEGER DEFAULT 0,  -- BarCodePrintTarget
    fEdit        INTEGER DEFAULT 0,
    LastEdit     TEXT
);
CREATE TABLE Scontrino (
    CLICHE      TEXT,
    ClicheRTF   TEXT,
    ClicheText  TEXT,
    CODA        TEXT,
    CodaRTF     TEXT,
    CodaText    TEXT
);
CREATE TABLE TabTimePeriod (
    IdTimePeriod       INTEGER NOT NULL PRIMARY KEY,
    DesTimePeriod      TEXT,
    DesTimePeriodSend  TEXT,   -- scale text
    DesTimePeriodRTF   TEXT,
    StartTimePeriod    TEXT,
    EndTimePeriod      TEXT,
    LUN                INTEGER DEFAULT 0,
    MAR                INTEGER DEFAULT 0,
    MER                INTEGER DEFAULT 0,
    GIO                INTEGER DEFAULT 0,
    VEN                INTEGER DEFAULT 0,
    SAB                INTEGER DEFAULT 0,
    DOM                INTEGER DEFAULT 0
);
INSERT INTO TabTimePeriod VALUES(0,'',NULL,NULL,NULL,NULL,0,0,0,0,0,0,0);
CREATE TABLE TabPeso (
    CodTabPeso   INTEGER NOT NULL,
    Progr        INTEGER NOT NULL,
    CodReparto   INTEGER,
    CodPlu       INTEGER,
    CodCustomer  INTEGER DEFAULT 0,
    da           REAL DEFAULT 0,   -- grams
    a            REAL DEFAULT 0,   -- grams
    LastEdit     TEXT,
    PRIMARY KEY (CodTabPeso, Progr),
    FOREIGN KEY (CodReparto, CodPlu, CodCustomer)
        REFERENCES Plu (CodReparto, CodPlu, CodCustomer) DEFERRABLE INITIALLY DEFERRED
);
CREATE TABLE T422FullSend (
    CodReparto   INTEGER PRIMARY KEY
);
CREATE TABLE CarcassaMsg (
    TipoCarcassa    INTEGER NOT NULL,  -- CarcassTextKind
    CodMsgCarcassa  INTEGER NOT NULL,
    DesMsgCarcassa  TEXT,
    PRIMARY KEY (TipoCarcassa, CodMsgCarcassa)
);
CREATE TABLE CarcassaFrm (
    FORMATO       TEXT,
    FormatoRTF    TEXT,
    FormatoText   TEXT,
    BARCODE       TEXT,
    BarcodeRTF    TEXT,
    BarcodeText   TEXT,
    BARCODE2      TEXT,
    Barcode2RTF   TEXT,
    Barcode2Text  TEXT
);
INSERT INTO CarcassaFrm VALUES('','','','','','','','','');
CREATE TABLE CarcassaOnLine (
    Id                INTEGER NOT NULL PRIMARY KEY,
    NumCarcassa       TEXT,
    LineaTesto1       TEXT,
    LineaTesto2       TEXT,
    LineaTesto3       TEXT,
    LineaTesto4       TEXT,
    LineaTesto5       TEXT,
    LineaTesto6       TEXT,
    LineaTesto7       TEXT,
    LineaTesto8       TEXT,
    LineaTesto9       TEXT,
    LineaTesto10      TEXT,
    FontLineaTesto1   TEXT,
    FontLineaTesto2   TEXT,
    FontLineaTesto3   TEXT,
    FontLineaTesto4   TEXT,
    FontLineaTesto5   TEXT,
    FontLineaTesto6   TEXT,
    FontLineaTesto7   TEXT,
    FontLineaTesto8   TEXT,
    FontLineaTesto9   TEXT,
    FontLineaTesto10  TEXT,
    CodTestoLinea1    INTEGER DEFAULT 0,
    CodTestoLinea2    INTEGER DEFAULT 0,
    CodTestoLinea3    INTEGER DEFAULT 0,
    CodTestoLinea4    INTEGER DEFAULT 0,
    CodTestoLinea5    INTEGER DEFAULT 0,
    CodTestoLinea6    INTEGER DEFAULT 0,
    CodTestoLinea7    INTEGER DEFAULT 0,
    CodTestoLinea8    INTEGER DEFAULT 0,
    CodTestoLinea9    INTEGER DEFAULT 0,
    CodTestoLinea10   INTEGER DEFAULT 0,
    ExtraTesto1       TEXT,
    ExtraTesto2       TEXT,
    ExtraTesto3       TEXT,
    ExtraTesto4       TEXT,
    ExtraTesto5       TEXT,
    APeso             INTEGER DEFAULT 0,
    PesoLimite        REAL DEFAULT 0,   -- grams
    APeriodo          INTEGER DEFAULT 0,
    DataMacellazione  TEXT              -- "dd/mm/yyyy"
);
CREATE TABLE CarcassaOnLineTab (
    NumRiga   INTEGER NOT NULL,
    CodTesto  INTEGER NOT NULL,
    DesTesto  TEXT,
    PRIMARY KEY (NumRiga, CodTesto)
);
CREATE TABLE TabImportPlu (
    CodImportPlu    TEXT NOT NULL COLLATE NOCASE,
    TipoConf        TEXT NOT NULL COLLATE NOCASE,  -- ConfigTypeCode
    TipoTot         INTEGER NOT NULL DEFAULT 0,    -- TotalsKind
    DesFieldPluDb   TEXT NOT NULL COLLATE NOCASE,
    Start           INTEGER DEFAULT 0,
    Len             INTEGER DEFAULT 0,
    TypeField       TEXT,
    ValDefault      TEXT,
    TypeTable       TEXT,
    Font            TEXT,
    Prefisso        TEXT,
    DesFieldFontDb  TEXT,
    NoRow           INTEGER DEFAULT 0,
    NoRepImport     TEXT,
    FormatData      INTEGER DEFAULT 0,
    PRIMARY KEY (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb)
);
CREATE TABLE TabImportPluTrasc (
    IdTrasc         INTEGER PRIMARY KEY,
    RepartoCliente  INTEGER DEFAULT 0,
    RepartoUlvo     INTEGER DEFAULT 0,
    Note            TEXT
);
CREATE TABLE TabImportPluTrascFlag (
    DesFieldPluDb  TEXT COLLATE NOCASE,
    ValFlagUlvo    INTEGER DEFAULT 0,
    DesValFlag     TEXT,
    ValFlagUte     TEXT COLLATE NOCASE,
    TipoTot        INTEGER DEFAULT 0,  -- TotalsKind
    DesFieldPluTx  TEXT
);
INSERT INTO TabImportPluTrascFlag VALUES('fAttivo',0,'Non attivo','0',0,'Prodotto attivo');
INSERT INTO TabImportPluTrascFlag VALUES('fAttivo',1,'Attivo','1',0,'Prodotto attivo');
INSERT INTO TabImportPluTrascFlag VALUES('Id',1,'Carcassa 1','1',1,'Numero carcassa');
CREATE TABLE TabExportPlu (
    CodExportPlu   TEXT NOT NULL COLLATE NOCASE,
    TipoConf       TEXT NOT NULL COLLATE NOCASE,  -- ConfigTypeCode, "*" every family
    TipoTot        INTEGER NOT NULL DEFAULT 0,    -- TotalsKind
    DesFieldPluDb  TEXT,
    CodFieldPlu    INTEGER DEFAULT 0,
    Start          INTEGER DEFAULT 0,
    Len            INTEGER DEFAULT 0,
    TypeField      TEXT,
    ValDefault     TEXT,
    Fr_Data        TEXT,
    fr_decim       TEXT,
    Fr_CifreDec    INTEGER DEFAULT 0,
    Fr_NoRep       TEXT
);
CREATE TABLE TabTastiera (
    TipoTast     INTEGER NOT NULL,
    NomeConfig   TEXT NOT NULL COLLATE NOCASE,
    KeyPos       INTEGER NOT NULL,
    KeyFn        TEXT,
    NumPlu       INTEGER DEFAULT 0,
    NumOper      INTEGER DEFAULT 0,
    NumTara      INTEGER DEFAULT 0,
    NumRep       INTEGER DEFAULT 0,
    CodPannello  INTEGER DEFAULT 0,
    PRIMARY KEY (TipoTast, NomeConfig, KeyPos)
);
CREATE INDEX ErrorLog_Errori ON ErrorLog (IdDate) WHERE Error <> 0;
CREATE INDEX PluPromoEnd ON Plu (CodReparto, PromoDataA);
CREATE INDEX PluActiveUntil ON Plu (CodReparto, DataAttivoA);
CREATE INDEX Total_Grand_IdData ON Total_Grand (IdData);
CREATE INDEX Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu);
CREATE INDEX Total_GruppoMerc_IdData ON Total_GruppoMerc (IdData);
CREATE INDEX Total_Macchina_IdData ON Total_Macchina (IdData);
CREATE INDEX Total_Operatore_IdData ON Total_Operatore (IdData);
CREATE INDEX Total_Orario_IdData ON Total_Orario (IdData);
CREATE INDEX Total_Reparto_IdData ON Total_Reparto (IdData);
CREATE INDEX Total_Carcassa_IdData ON Total_Carcassa (IdData, CarcassNumber);
CREATE INDEX Total_Hand_IdData ON Total_Hand (IdData);
CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale);
CREATE INDEX Total_Chiusura_Stato ON Total_Chiusura (CodGroupScale, Stato);
CREATE INDEX Total_Grand_Residuo_IdData ON Total_Grand_Residuo (IdData);
CREATE INDEX Total_Plu_Residuo_IdData ON Total_Plu_Residuo (IdData, CodReparto, CodPlu);
CREATE INDEX Total_GruppoMerc_Residuo_IdData ON Total_GruppoMerc_Residuo (IdData);
CREATE INDEX Total_Operatore_Residuo_IdData ON Total_Operatore_Residuo (IdData);
CREATE INDEX Total_Orario_Residuo_IdData ON Total_Orario_Residuo (IdData);
CREATE INDEX Total_Reparto_Residuo_IdData ON Total_Reparto_Residuo (IdData);
CREATE INDEX Total_Hand_Residuo_IdData ON Total_Hand_Residuo (IdData);
CREATE INDEX Total_Carcassa_Residuo_IdData ON Total_Carcassa_Residuo (IdData);
CREATE TRIGGER MesEtichetta_InUse BEFORE DELETE ON MesEtichetta
WHEN OLD.CodGroupScale = 0 AND OLD.CodMesEtichetta <> 0
 AND (EXISTS (SELECT 1 FROM Plu
              WHERE CodMesPromo = OLD.CodMesEtichetta
                 OR CodMsg1 = OLD.CodMesEtichetta
                 OR CodMsg2 = OLD.CodMesEtichetta)
   OR EXISTS (SELECT 1 FROM Etichetta
              WHERE CodMsg1 = OLD.CodMesEtichetta
                 OR CodMsg2 = OLD.CodMesEtichetta
                 OR CodMsg3 = OLD.CodMesEtichetta))
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;
CREATE TRIGGER BarCode_InUse BEFORE DELETE ON BarCode
WHEN OLD.CodBarCode <> 0
 AND EXISTS (SELECT 1 FROM Plu WHERE CodBarCode = OLD.CodBarCode)
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;
CREATE INDEX TabPesoSubPlu ON TabPeso (CodReparto, CodPlu, CodCustomer);
CREATE INDEX PluToDelete ON Plu (CodReparto, CodPlu, CodCustomer) WHERE fAttivo = 1;
CREATE INDEX PluVariant ON Plu (CodReparto, CodPlu, CodCustomer) WHERE CodCustomer <> 0;
CREATE INDEX PluSubPlu ON Plu (CodReparto, CodPlu, CodCustomer) WHERE fSubPlu <> 0;
CREATE TRIGGER CarcassaOnLineTab_InUse BEFORE DELETE ON CarcassaOnLineTab
WHEN OLD.CodTesto <> 0
 AND EXISTS (SELECT 1 FROM CarcassaOnLine
             WHERE (OLD.NumRiga = 1 AND CodTestoLinea1 = OLD.CodTesto)
                OR (OLD.NumRiga = 2 AND CodTestoLinea2 = OLD.CodTesto)
                OR (OLD.NumRiga = 3 AND CodTestoLinea3 = OLD.CodTesto)
                OR (OLD.NumRiga = 4 AND CodTestoLinea4 = OLD.CodTesto)
                OR (OLD.NumRiga = 5 AND CodTestoLinea5 = OLD.CodTesto)
                OR (OLD.NumRiga = 6 AND CodTestoLinea6 = OLD.CodTesto)
                OR (OLD.NumRiga = 7 AND CodTestoLinea7 = OLD.CodTesto)
                OR (OLD.NumRiga = 8 AND CodTestoLinea8 = OLD.CodTesto)
                OR (OLD.NumRiga = 9 AND CodTestoLinea9 = OLD.CodTesto)
                OR (OLD.NumRiga = 10 AND CodTestoLinea10 = OLD.CodTesto))
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;
COMMIT;
