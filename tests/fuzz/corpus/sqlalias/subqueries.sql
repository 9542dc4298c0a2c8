select P.COD, X.DEN
from PARTENERI P, (select COD, DEN from T /* ) */) X
where 1=1
FOR R IN (select A from "T)" ) LOOP
Lista.