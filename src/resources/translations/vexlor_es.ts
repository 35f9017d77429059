<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Procesando la imagen...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Procesando la imagen...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Procesando la imagen...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala de la interfaz</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Sugerencias</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usar la GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo el panel de ajustes</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la ventana de imagen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Ajuste de Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ningún navegador&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;No se pudo iniciar ningún navegador para esta página. Ábrala en el navegador que prefiera:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error al cargar la imagen desde la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error al devolver la imagen a la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luces</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Aclarar sombras</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Oscurecer luces</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Elija un modo, ajuste sus parámetros y pulse Aplicar para escribir el resultado en la imagen.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Mejorar detalles</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Preimpresión</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Corrección de tonos</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Página de inicio de Vexlor</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Abrir imagen</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importar ajustes</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exportar ajustes</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Proceso por lotes</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Posprocesado</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Abrir imagen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Abre un archivo de imagen.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Guardar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Guarda el resultado en un archivo.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Imprimir&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Imprime la imagen resultante.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Importar ajustes&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Añade los ajustes de un archivo a la lista del modo actual.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Exportar ajustes&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Escribe los ajustes del modo actual en un archivo.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Proceso por lotes&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Procesa varias imágenes con los mismos ajustes.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ejecutar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Calcula el resultado del modo actual en toda la imagen.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aplicar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Escribe el resultado en la imagen y cierra la ventana.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Acerca de&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Muestra la versión del programa.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ayuda&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Abre las páginas de ayuda.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preferencias&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Idioma, estilo, escala de la interfaz y opciones de cálculo.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;La imagen con el resultado del modo actual. Arrastre para moverla, la rueda amplía.</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rápido</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Tamaño de la vista previa: cuánto se reduce la imagen al ajustar. Aplicar calcula siempre el tamaño completo.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vista previa a un octavo del tamaño: la más rápida.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vista previa a un cuarto del tamaño.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vista previa a la mitad del tamaño.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vista previa a tamaño completo: el resultado exacto, la más lenta.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Ajustes preestablecidos&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Elija un ajuste; sus valores sustituyen a los actuales.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretización</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luces</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste del degradado</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Nivel de detalle</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Detalle claro</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Reducir ruido</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Discretización&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Número de niveles de brillo del filtro de detalle.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sombras&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cuánto de los tonos más oscuros se recorta al estirar el resultado.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luces&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cuánto de los tonos más claros se recorta al estirar el resultado.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Saturación&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Saturación del color del resultado.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Contraste del degradado&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensidad de las estructuras grandes y los degradados.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Nivel de detalle&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensidad del detalle fino y la textura.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Umbral&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Contraste por debajo del cual las diferencias cuentan como detalle.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luminosidad&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aclara los tonos más oscuros del resultado.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Detalle claro&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Extremo superior de los tonos del resultado.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Reducir ruido&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reduce el ruido antes de realzar el detalle.</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>Nitidez</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radio</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Luces</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Radio&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Anchura de los bordes que se enfocan: valores pequeños enfocan detalles finos, grandes objetos enteros.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Intensidad&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Cuánto se enfocan los bordes de los objetos.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Sombras&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Aclara (positivo) u oscurece (negativo) los tonos oscuros.</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Luces&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Oscurece (positivo) o aclara (negativo) los tonos claros.</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa rápida</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Vista previa rápida&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Muestra el efecto dentro del rectángulo de vista previa; arrastre el rectángulo sobre la parte de la imagen que desea comprobar.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Preimpresión</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Mejorar el detalle</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Herramienta Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Herramienta Zoom</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Corrección de tonos</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Ajustes de la capa de formas</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Modo de fusión</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preimpresión&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Enfoca los bordes de los objetos y aumenta el contraste antes de imprimir o publicar.</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Espacio de trabajo no definido</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espacio de trabajo en una transacción</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Ninguna capa seleccionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Hay más de una capa seleccionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Los datos de la capa no son de mapa de bits</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Capa inaccesible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos los datos de la capa están bloqueados</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Mejorar el detalle&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Realza el detalle local de la imagen con una pirámide laplaciana.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Corrección de tonos&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Corrige las sombras y las luces por separado para los colores elegidos.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Indicador de color&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mueva el cursor sobre la imagen: la barra muestra los componentes de color del punto bajo él, para ayudarle a elegir el grupo de colores de esa zona.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Grupos de colores&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El primer grupo contiene los siete colores; los dos grupos de debajo tienen tres casillas cada uno. Arrastre los colores de un grupo a otro para formar de uno a tres grupos. Un clic izquierdo elige un grupo; el grupo elegido se resalta en gris.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Radio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Tamaño de la zona analizada alrededor de cada punto.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sombras&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con el valor predeterminado 0 las zonas oscuras no cambian; valores mayores las aclaran.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Luces</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luces&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con el valor predeterminado 0 las zonas claras no cambian; valores mayores las oscurecen.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vista previa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Muestra el resultado en el rectángulo de vista previa; arrastre el rectángulo adonde quiera.</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navegador&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;La imagen completa con la parte que muestra la vista previa. Arrastre el marco para mover la vista. Haga clic fuera del marco para centrar la vista allí. La lista de zoom, el control deslizante y los botones menos y más cambian el zoom.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navegador&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;La imagen completa con la parte que muestra la vista previa. Arrastre el marco para mover la vista. Haga clic fuera del marco para centrar la vista allí. La lista de zoom y el control deslizante cambian el zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagen</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reducir escala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumentar escala</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Herramienta Mano&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mueve la imagen en la vista. Haga doble clic en la herramienta para ajustar la imagen a la ventana.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Herramienta Zoom&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cambia el zoom de la vista. Haga doble clic en la herramienta para mostrar la imagen al 100 %.</translation>
    </message>
</context>
</TS>
