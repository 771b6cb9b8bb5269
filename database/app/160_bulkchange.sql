-- The product columns the bulk change offers, delivered with the database:
-- prices, codes of the store tables, durations, the active-until date, the
-- article code and two flags. The codes refer to their tables, so a change
-- to a code that does not exist is refused whole.
INSERT INTO ModificaPlu_Campi_KL (DesFieldPluTx, DesFieldPluDb, TypeField) VALUES
    ('Prezzo',                      'PzUnita',        'crcy'),
    ('Costo iniziale',              'CostoIniziale',  'crcy'),
    ('Margine %',                   'PcMargine',      'float'),
    ('Primo prezzo promozionale',   'PzPrimoPromo',   'crcy'),
    ('Secondo prezzo promozionale', 'PzSecondoPromo', 'crcy'),
    ('Gruppo merceologico',         'CodGruppo',      'int'),
    ('Codice IVA 1',                'CodIva1',        'int'),
    ('Codice IVA 2',                'CodIva2',        'int'),
    ('Formato etichetta',           'CodEtich-P',     'int'),
    ('Messaggio 1',                 'CodMsg1',        'int'),
    ('Messaggio 2',                 'CodMsg2',        'int'),
    ('Codice tara',                 'CodTara',        'int'),
    ('Codice peso fisso',           'CodPesoFix',     'int'),
    ('Sconto 1',                    'CodSconto1',     'int'),
    ('Sconto 2',                    'CodSconto2',     'int'),
    ('Durata prima data (giorni)',  'DurataData1',    'int'),
    ('Durata seconda data (giorni)', 'DurataData2',   'int'),
    ('Attivo fino al',              'DataAttivoA',    'data'),
    ('Codice articolo',             'CodArticolo',    'text'),
    ('Messaggio promozionale',      'fMsgPromo',      'bool'),
    ('Prodotto carcassa',           'fCarcassPLU',    'bool');

INSERT INTO ModificaPlu_Campi_T422 (DesFieldPluTx, DesFieldPluDb, TypeField) VALUES
    ('Prezzo',                       'PzUnita',        'crcy'),
    ('Costo iniziale',               'CostoIniziale',  'crcy'),
    ('Margine %',                    'PcMargine',      'float'),
    ('Gruppo merceologico',          'CodGruppo',      'int'),
    ('Codice IVA',                   'CodIva1',        'int'),
    ('Tara (g)',                     'TaraVal',        'int'),
    ('Durata prima data (giorni)',   'DurataData1',    'int'),
    ('Durata seconda data (giorni)', 'DurataData2',    'int'),
    ('Attivo fino al',               'DataAttivoA',    'data'),
    ('Codice articolo',              'CodArticolo',    'text'),
    ('Peso minimo (g)',              'PesoCheckLow',   'int'),
    ('Peso massimo (g)',             'PesoCheckUpper', 'int');
