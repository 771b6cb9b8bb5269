Com-File\Totalcom.080 Rec-File\Total.080 APPEND
CSV LEADING CMDinHEADER 1 2
