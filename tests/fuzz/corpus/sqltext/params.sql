SELECT :Cod, a::int, :cod, 'x:y', "q:z" -- :c
FROM <owner>.T <where_filter> /* :d */ WHERE b = $tag$ :e $tag$ AND c=:Nume
