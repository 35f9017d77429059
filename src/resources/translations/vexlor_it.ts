<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom iniziale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Suggerimenti</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usa la GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello delle impostazioni</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra dell&apos;immagine</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Preimpostazione Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Migliora i dettagli</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prestampa</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correzione dei toni</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Veloce</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>Dimensione dell'anteprima: quanto viene ridotta l'immagine durante la regolazione. Applica calcola sempre la dimensione intera.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>Anteprima a un ottavo della dimensione: la più veloce.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>Anteprima a un quarto della dimensione.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>Anteprima a metà dimensione.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>Anteprima a dimensione intera: il risultato esatto, la più lenta.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Preset&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Scegliete un preset; le sue impostazioni sostituiscono quelle attuali.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretizzazione</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contrasto dei gradienti</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Livello di dettaglio</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Dettagli chiari</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Riduzione rumore</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>Numero di livelli di luminosità del filtro dei dettagli.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>Quanta parte dei toni più scuri viene tagliata nello stiramento.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>Quanta parte dei toni più chiari viene tagliata nello stiramento.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>Saturazione dei colori del risultato.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>Intensità delle grandi strutture e dei gradienti di tono.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>Intensità dei dettagli fini e della trama.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>Contrasto sotto il quale le differenze contano come dettaglio.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>Schiarisce i toni più scuri del risultato.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>Estremo superiore dei toni del risultato.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>Riduce il rumore prima di esaltare i dettagli.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Migliora i dettagli</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Area di lavoro non definita</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Area di lavoro in una transazione</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nessun livello selezionato</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Più di un livello selezionato</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>I dati del livello non sono raster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Livello inaccessibile</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Tutti i dati del livello sono bloccati</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>Esalta i dettagli locali dell'immagine con una piramide laplaciana.</translation>
    </message>
</context>
</TS>
