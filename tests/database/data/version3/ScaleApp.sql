-- The ScaleApp.mdb that the third release of the schema (version 3) delivered,
-- as sqlite3's .dump writes it: the earlier release a shop upgrades from.
PRAGMA user_version = 3;
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE Services (
    CodTipoScale   INTEGER NOT NULL PRIMARY KEY,
    DesTipoScale   TEXT COLLATE NOCASE,
    Driver         TEXT,
    CodGroupScale  INTEGER DEFAULT 0,  -- ScaleFamily
    IsSubRep       INTEGER DEFAULT 0
);
INSERT INTO Services VALUES(1,'NRX314','NRX314',0,1);
INSERT INTO Services VALUES(2,'NRT422','NRT422',1,0);
INSERT INTO Services VALUES(3,'VEL','VEL',2,1);
INSERT INTO Services VALUES(4,'ZT','ZT',3,0);
CREATE TABLE Funzione (
    CodFunzione  INTEGER NOT NULL PRIMARY KEY,
    DesFunzione  TEXT,
    ChiaveMenu   TEXT NOT NULL UNIQUE COLLATE NOCASE  -- control name of the menu item
);
INSERT INTO Funzione VALUES(0,'File - Importa prodotti','mnuFile(3)');
INSERT INTO Funzione VALUES(1,'File - Esporta totali','mnuFile(4)');
INSERT INTO Funzione VALUES(2,'File - Esporta totali carcassa','mnuFile(5)');
INSERT INTO Funzione VALUES(3,'Modifica - Comandi e menu Utilità','mnuModifica(1)');
INSERT INTO Funzione VALUES(4,'Archivio - Prodotti comuni','mnuArchivio(0)');
INSERT INTO Funzione VALUES(5,'Archivio - Prodotti di reparto','mnuArchivio(1)');
INSERT INTO Funzione VALUES(6,'Archivio - Scontrino','mnuArchivio(3)');
INSERT INTO Funzione VALUES(7,'Archivio - Formato etichette','mnuArchivio(4)');
INSERT INTO Funzione VALUES(8,'Archivio - Messaggi','mnuArchivio(6)');
INSERT INTO Funzione VALUES(9,'Archivio - Messaggi pubblicitari','mnuArchivio(7)');
INSERT INTO Funzione VALUES(10,'Archivio - Operatori','mnuArchivio(11)');
INSERT INTO Funzione VALUES(11,'Archivio - Tracciabilità bovina Preset','mnuArchivio(13)');
INSERT INTO Funzione VALUES(12,'Archivio - Tracciabilità bovina Non-Preset','mnuArchivio(14)');
INSERT INTO Funzione VALUES(13,'Archivio - Settore','mnuArchivio(16)');
INSERT INTO Funzione VALUES(14,'Archivio - Reparto','mnuArchivio(17)');
INSERT INTO Funzione VALUES(15,'Tabelle - Gruppi merceologici','mnuArchivioTabelle(0)');
INSERT INTO Funzione VALUES(16,'Tabelle - IVA','mnuArchivioTabelle(1)');
INSERT INTO Funzione VALUES(17,'Tabelle - Barcode','mnuArchivioTabelle(2)');
INSERT INTO Funzione VALUES(18,'Tabelle - Sconti','mnuArchivioTabelle(3)');
INSERT INTO Funzione VALUES(19,'Tabelle - Tara','mnuArchivioTabelle(4)');
INSERT INTO Funzione VALUES(20,'Tabelle - Peso fisso','mnuArchivioTabelle(5)');
INSERT INTO Funzione VALUES(21,'Tabelle - Clienti','mnuArchivioTabelle(6)');
INSERT INTO Funzione VALUES(22,'Tabelle - Periodi promozionali','mnuArchivioTabelle(7)');
INSERT INTO Funzione VALUES(23,'Comunicazione - Aggiornamento prodotti','mnuComunicazione(0)');
INSERT INTO Funzione VALUES(24,'Comunicazione - Aggiornamento data e ora','mnuComunicazione(2)');
INSERT INTO Funzione VALUES(25,'Comunicazione - Aggiornamento tabelle','mnuComunicazione(3)');
INSERT INTO Funzione VALUES(26,'Comunicazione - Definizione tastiera','mnuComunicazione(4)');
INSERT INTO Funzione VALUES(27,'Comunicazione - Chiusura giornata','mnuComunicazione(6)');
INSERT INTO Funzione VALUES(28,'Rapporti - Analisi dei totali','mnuReport(0)');
INSERT INTO Funzione VALUES(29,'Rapporti - Subtotale reparto','mnuReport(2)');
INSERT INTO Funzione VALUES(30,'Rapporti - Subtotale prodotto','mnuReport(3)');
INSERT INTO Funzione VALUES(31,'Rapporti - Subtotale operatore','mnuReport(4)');
INSERT INTO Funzione VALUES(32,'Rapporti - Subtotale gruppi merceologici','mnuReport(5)');
INSERT INTO Funzione VALUES(33,'Rapporti - Subtotale orario','mnuReport(6)');
INSERT INTO Funzione VALUES(34,'Rapporti - Subtotale macchina','mnuReport(7)');
INSERT INTO Funzione VALUES(35,'Rapporti - Subtotale carcassa','mnuReport(8)');
INSERT INTO Funzione VALUES(36,'Rapporti - Subtotale operazioni manuali','mnuReport(9)');
INSERT INTO Funzione VALUES(37,'Rapporti - Prodotti','mnuReport(12)');
INSERT INTO Funzione VALUES(38,'Rapporti - Liste archivi','mnuReport(13)');
INSERT INTO Funzione VALUES(39,'Strumenti - Rete bilance','mnuStrumenti(0)');
INSERT INTO Funzione VALUES(40,'Strumenti - Associa rete a reparti','mnuStrumenti(1)');
INSERT INTO Funzione VALUES(41,'Strumenti - Log trasmissioni','mnuStrumenti(3)');
INSERT INTO Funzione VALUES(42,'Strumenti - Profilo utenti','mnuStrumenti(4)');
INSERT INTO Funzione VALUES(43,'Strumenti - Opzioni','mnuStrumenti(6)');
CREATE TABLE CommandDTTmp (
    CodRiga  INTEGER DEFAULT 0,
    DesRiga  TEXT
);
CREATE TABLE GroupScale (
    CodGroupScale  INTEGER NOT NULL PRIMARY KEY,  -- ScaleFamily
    DesGroupScale  TEXT,
    fSubReparto    INTEGER DEFAULT 0,
    NumGroupScale  INTEGER DEFAULT 0
);
INSERT INTO GroupScale VALUES(0,'KL',1,900);
INSERT INTO GroupScale VALUES(1,'Confezionatrice T422',0,900);
INSERT INTO GroupScale VALUES(2,'Serie R',1,898);
INSERT INTO GroupScale VALUES(3,'Serie ZT',0,900);
CREATE TABLE Total_Plu_Sub (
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
CREATE TABLE Total_GruppoMerc_Sub(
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
CREATE TABLE Total_Macchina_Sub(
  IdData TEXT,
  IdScale INT,
  SalesValue REAL,
  SalesTransactionCount REAL,
  CounterValue REAL,
  PrePackValue REAL,
  TransactionCount REAL,
  TotalWeight REAL
);
CREATE TABLE Total_Operatore_Sub(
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
CREATE TABLE Total_Orario_Sub(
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
CREATE TABLE Total_Reparto_Sub(
  IdData TEXT,
  CodDepartment INT,
  CounterValue REAL,
  PrePackValue REAL,
  SalesValue REAL,
  TransactionCount REAL
);
CREATE TABLE Total_Hand_Sub(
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
CREATE TABLE Total_Grand_Sub(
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
  SalesValue9 REAL
);
CREATE TABLE Total_Carcassa_Sub(
  IdData TEXT,
  CarcassNumber TEXT,
  TotalValue REAL,
  TotalWeight REAL,
  TotalItem REAL,
  TransactionCount INT,
  LastPackDate TEXT,
  PreWeightModeWeight INT,
  WeightLimit INT,
  ExpiryDate TEXT
);
CREATE TABLE Total_Plu_Promo_Sub (
    IdData            TEXT,
    CodDepartment     INTEGER DEFAULT 0,
    CodPlu            INTEGER DEFAULT 0,
    Spare             INTEGER DEFAULT 0,
    PromoVL           REAL DEFAULT 0,
    PromoReductionVL  REAL DEFAULT 0,
    PromoWI           REAL DEFAULT 0,
    PromoIT           REAL DEFAULT 0
);
CREATE TABLE Total_Plu_Promo_Sub_Group(
  IdData TEXT,
  CodDepartment INT,
  CodPlu INT,
  PromoVL REAL,
  PromoReductionVL REAL,
  PromoWI REAL,
  PromoIT REAL
);
CREATE TABLE Total_Plu_Tmp(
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
, CodGroupScale INTEGER DEFAULT 0);
CREATE TABLE Total_Reparto_Tmp(
  IdData TEXT,
  CodDepartment INT,
  CounterValue REAL,
  PrePackValue REAL,
  SalesValue REAL,
  TransactionCount REAL
, CodGroupScale INTEGER DEFAULT 0);
CREATE TABLE Total_Orario_Tmp(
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
CREATE TABLE Total_Operatore_Tmp(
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
, CodGroupScale INTEGER DEFAULT 0);
CREATE TABLE Total_GruppoMerc_Tmp(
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
, CodGroupScale INTEGER DEFAULT 0);
CREATE TABLE Total_Macchina_Tmp(
  IdData TEXT,
  IdScale INT,
  SalesValue REAL,
  SalesTransactionCount REAL,
  CounterValue REAL,
  PrePackValue REAL,
  TransactionCount REAL,
  TotalWeight REAL
);
CREATE TABLE Total_Hand_Tmp(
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
CREATE TABLE Total_Carcassa_Tmp(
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
CREATE TABLE Total_Hand_Rpt(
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
CREATE TABLE TabImportPluTmp(
  CodImportPlu TEXT,
  TipoConf TEXT,
  TipoTot INT,
  DesFieldPluDb TEXT,
  Start INT,
  Len INT,
  TypeField TEXT,
  ValDefault TEXT,
  TypeTable TEXT,
  Font TEXT,
  Prefisso TEXT,
  DesFieldFontDb TEXT,
  NoRow INT,
  NoRepImport TEXT,
  FormatData INT,
  ValImport TEXT
);
CREATE TABLE TabExportPluTmp(
  CodExportPlu TEXT,
  TipoConf TEXT,
  TipoTot INT,
  DesFieldPluDb TEXT,
  CodFieldPlu INT,
  Start INT,
  Len INT,
  TypeField TEXT,
  ValDefault TEXT,
  Fr_Data TEXT,
  fr_decim TEXT,
  Fr_CifreDec INT,
  Fr_NoRep TEXT
);
CREATE TABLE ModificaPlu_Campi_KL (
    DesFieldPluTx  TEXT,
    DesFieldPluDb  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    TypeField      TEXT
);
INSERT INTO ModificaPlu_Campi_KL VALUES('Prezzo','PzUnita','crcy');
INSERT INTO ModificaPlu_Campi_KL VALUES('Costo iniziale','CostoIniziale','crcy');
INSERT INTO ModificaPlu_Campi_KL VALUES('Margine %','PcMargine','float');
INSERT INTO ModificaPlu_Campi_KL VALUES('Primo prezzo promozionale','PzPrimoPromo','crcy');
INSERT INTO ModificaPlu_Campi_KL VALUES('Secondo prezzo promozionale','PzSecondoPromo','crcy');
INSERT INTO ModificaPlu_Campi_KL VALUES('Gruppo merceologico','CodGruppo','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Codice IVA 1','CodIva1','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Codice IVA 2','CodIva2','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Formato etichetta','CodEtich-P','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Messaggio 1','CodMsg1','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Messaggio 2','CodMsg2','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Codice tara','CodTara','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Codice peso fisso','CodPesoFix','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Sconto 1','CodSconto1','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Sconto 2','CodSconto2','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Durata prima data (giorni)','DurataData1','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Durata seconda data (giorni)','DurataData2','int');
INSERT INTO ModificaPlu_Campi_KL VALUES('Attivo fino al','DataAttivoA','data');
INSERT INTO ModificaPlu_Campi_KL VALUES('Codice articolo','CodArticolo','text');
INSERT INTO ModificaPlu_Campi_KL VALUES('Messaggio promozionale','fMsgPromo','bool');
INSERT INTO ModificaPlu_Campi_KL VALUES('Prodotto carcassa','fCarcassPLU','bool');
CREATE TABLE ModificaPlu_Campi_T422 (
    DesFieldPluTx  TEXT,
    DesFieldPluDb  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    TypeField      TEXT
);
INSERT INTO ModificaPlu_Campi_T422 VALUES('Prezzo','PzUnita','crcy');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Costo iniziale','CostoIniziale','crcy');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Margine %','PcMargine','float');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Gruppo merceologico','CodGruppo','int');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Codice IVA','CodIva1','int');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Tara (g)','TaraVal','int');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Durata prima data (giorni)','DurataData1','int');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Durata seconda data (giorni)','DurataData2','int');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Attivo fino al','DataAttivoA','data');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Codice articolo','CodArticolo','text');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Peso minimo (g)','PesoCheckLow','int');
INSERT INTO ModificaPlu_Campi_T422 VALUES('Peso massimo (g)','PesoCheckUpper','int');
COMMIT;
