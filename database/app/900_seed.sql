-- Rows delivered with the application database.

-- One model per family; the driver list adds the others. The model name is
-- the type word of the driver's network description.
INSERT INTO Services (CodTipoScale, DesTipoScale, Driver, CodGroupScale, IsSubRep) VALUES
    (1, 'NRX314', 'NRX314', 0, 1),
    (2, 'NRT422', 'NRT422', 1, 0),
    (3, 'VEL',    'VEL',    2, 1),
    (4, 'ZT',     'ZT',     3, 0);

-- The all-departments number of a family's driver files: 900, and 898 for
-- the VELDRA family. Only KL and VELDRA networks have slave scales with
-- machine departments of their own.
INSERT INTO GroupScale (CodGroupScale, DesGroupScale, fSubReparto, NumGroupScale) VALUES
    (0, 'KL',                   1, 900),
    (1, 'Confezionatrice T422', 0, 900),
    (2, 'Serie R',              1, 898),
    (3, 'Serie ZT',             0, 900);

-- One function per menu right, in the order the rights are applied.
INSERT INTO Funzione (CodFunzione, DesFunzione, ChiaveMenu) VALUES
    (0,  'File - Importa prodotti',                         'mnuFile(3)'),
    (1,  'File - Esporta totali',                           'mnuFile(4)'),
    (2,  'File - Esporta totali carcassa',                  'mnuFile(5)'),
    (3,  'Modifica - Comandi e menu Utilità',               'mnuModifica(1)'),
    (4,  'Archivio - Prodotti comuni',                      'mnuArchivio(0)'),
    (5,  'Archivio - Prodotti di reparto',                  'mnuArchivio(1)'),
    (6,  'Archivio - Scontrino',                            'mnuArchivio(3)'),
    (7,  'Archivio - Formato etichette',                    'mnuArchivio(4)'),
    (8,  'Archivio - Messaggi',                             'mnuArchivio(6)'),
    (9,  'Archivio - Messaggi pubblicitari',                'mnuArchivio(7)'),
    (10, 'Archivio - Operatori',                            'mnuArchivio(11)'),
    (11, 'Archivio - Tracciabilità bovina Preset',          'mnuArchivio(13)'),
    (12, 'Archivio - Tracciabilità bovina Non-Preset',      'mnuArchivio(14)'),
    (13, 'Archivio - Settore',                              'mnuArchivio(16)'),
    (14, 'Archivio - Reparto',                              'mnuArchivio(17)'),
    (15, 'Tabelle - Gruppi merceologici',                   'mnuArchivioTabelle(0)'),
    (16, 'Tabelle - IVA',                                   'mnuArchivioTabelle(1)'),
    (17, 'Tabelle - Barcode',                               'mnuArchivioTabelle(2)'),
    (18, 'Tabelle - Sconti',                                'mnuArchivioTabelle(3)'),
    (19, 'Tabelle - Tara',                                  'mnuArchivioTabelle(4)'),
    (20, 'Tabelle - Peso fisso',                            'mnuArchivioTabelle(5)'),
    (21, 'Tabelle - Clienti',                               'mnuArchivioTabelle(6)'),
    (22, 'Tabelle - Periodi promozionali',                  'mnuArchivioTabelle(7)'),
    (23, 'Comunicazione - Aggiornamento prodotti',          'mnuComunicazione(0)'),
    (24, 'Comunicazione - Aggiornamento data e ora',        'mnuComunicazione(2)'),
    (25, 'Comunicazione - Aggiornamento tabelle',           'mnuComunicazione(3)'),
    (26, 'Comunicazione - Definizione tastiera',            'mnuComunicazione(4)'),
    (27, 'Comunicazione - Chiusura giornata',               'mnuComunicazione(6)'),
    (28, 'Rapporti - Analisi dei totali',                   'mnuReport(0)'),
    (29, 'Rapporti - Subtotale reparto',                    'mnuReport(2)'),
    (30, 'Rapporti - Subtotale prodotto',                   'mnuReport(3)'),
    (31, 'Rapporti - Subtotale operatore',                  'mnuReport(4)'),
    (32, 'Rapporti - Subtotale gruppi merceologici',        'mnuReport(5)'),
    (33, 'Rapporti - Subtotale orario',                     'mnuReport(6)'),
    (34, 'Rapporti - Subtotale macchina',                   'mnuReport(7)'),
    (35, 'Rapporti - Subtotale carcassa',                   'mnuReport(8)'),
    (36, 'Rapporti - Subtotale operazioni manuali',         'mnuReport(9)'),
    (37, 'Rapporti - Prodotti',                             'mnuReport(12)'),
    (38, 'Rapporti - Liste archivi',                        'mnuReport(13)'),
    (39, 'Strumenti - Rete bilance',                        'mnuStrumenti(0)'),
    (40, 'Strumenti - Associa rete a reparti',              'mnuStrumenti(1)'),
    (41, 'Strumenti - Log trasmissioni',                    'mnuStrumenti(3)'),
    (42, 'Strumenti - Profilo utenti',                      'mnuStrumenti(4)'),
    (43, 'Strumenti - Opzioni',                             'mnuStrumenti(6)');
