Com-File\Totalcom.096 Rec-File\Total.096 APPEND
CSV LEADING CMDinHEADER 1
