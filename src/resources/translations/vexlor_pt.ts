<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Processando a imagem...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Processando a imagem...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Processando a imagem...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à visualização</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de visualização (pixels)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Dicas</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear o painel de controle</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usar a GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Abaixo do painel de configurações</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Abaixo da janela da imagem</translation>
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
        <translation>Predefinição Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Nenhum navegador&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Não foi possível iniciar um navegador para esta página. Abra-a num navegador à sua escolha:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erro ao carregar a imagem da aplicação anfitriã</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erro ao gravar a imagem na aplicação anfitriã</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raio</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Clarear sombras</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Escurecer realces</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Escolha um modo, ajuste os seus parâmetros e clique em Aplicar para gravar o resultado na imagem.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Melhorar detalhes</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Pré-impressão</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correção de tons</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carregar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Página inicial do Vexlor</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Abrir imagem</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importar predefinições</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exportar predefinições</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parâmetros</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Pós-processamento</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Abrir imagem&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Abre um ficheiro de imagem.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Salvar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Salva o resultado num ficheiro.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Imprimir&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Imprime a imagem resultante.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Importar predefinições&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Acrescenta as predefinições de um ficheiro à lista do modo atual.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Exportar predefinições&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Grava as predefinições do modo atual num ficheiro.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Processamento em lote&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Processa várias imagens com as mesmas definições.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Executar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Calcula o resultado do modo atual em toda a imagem.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Aplicar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Grava o resultado na imagem e fecha a janela.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sobre&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mostra a versão do programa.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ajuda&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Abre as páginas de ajuda.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preferências&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Idioma, estilo, escala da interface e opções de cálculo.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;A imagem com o resultado do modo atual. Arraste para a mover, a roda amplia.</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Pré-visualização</translation>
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
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Tamanho da pré-visualização: quanto a imagem é reduzida durante o ajuste. Aplicar calcula sempre o tamanho total.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Pré-visualização a um oitavo do tamanho: a mais rápida.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Pré-visualização a um quarto do tamanho.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Pré-visualização a metade do tamanho.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Pré-visualização em tamanho total: o resultado exato, a mais lenta.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Predefinições&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Escolha uma predefinição; as suas definições substituem as atuais.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretização</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste do gradiente</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Nível de detalhe</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Detalhe claro</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Reduzir ruído</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Discretização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Número de níveis de brilho do filtro de detalhe.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sombras&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Quanto dos tons mais escuros é cortado ao esticar o resultado.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Realces&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Quanto dos tons mais claros é cortado ao esticar o resultado.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Saturação&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Saturação de cor do resultado.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Contraste do gradiente&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensidade das estruturas grandes e dos gradientes.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Nível de detalhe&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensidade do detalhe fino e da textura.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Limiar&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Contraste abaixo do qual as diferenças contam como detalhe.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luminosidade&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Clareia os tons mais escuros do resultado.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Detalhe claro&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Extremo superior dos tons do resultado.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Reduzir ruído&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reduz o ruído antes de realçar o detalhe.</translation>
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
        <translation>Raio</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de pré-visualização (pixels)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Raio&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Largura das bordas realçadas: valores pequenos realçam detalhes finos, grandes objetos inteiros.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Intensidade&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Quanto as bordas dos objetos são realçadas.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Sombras&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Clareia (positivo) ou escurece (negativo) os tons escuros.</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Realces&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Escurece (positivo) ou clareia (negativo) os tons claros.</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização rápida</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Pré-visualização rápida&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Mostra o efeito dentro do retângulo de pré-visualização; arraste o retângulo sobre a parte da imagem a verificar.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Pré-impressão</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Melhorar detalhes</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Ferramenta Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Ferramenta Zoom</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correção de tons</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Configurações da camada de formas</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Modo de mesclagem</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-impressão&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Realça as bordas dos objetos e aumenta o contraste antes de imprimir ou publicar.</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Área de trabalho não definida</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Área de trabalho numa transação</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nenhuma camada selecionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mais de uma camada selecionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Os dados da camada não são raster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Camada inacessível</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos os dados da camada estão bloqueados</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Melhorar detalhes&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Realça o detalhe local da imagem com uma pirâmide laplaciana.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Correção de tons&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Corrige sombras e realces separadamente para as cores escolhidas.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Indicador de cor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mova o cursor sobre a imagem: a barra mostra os componentes de cor do ponto sob ele, para ajudar a escolher o grupo de cores dessa área.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Grupos de cores&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O primeiro grupo contém as sete cores; os dois grupos abaixo têm três casas cada. Arraste as cores de um grupo para outro para formar de um a três grupos. Um clique esquerdo escolhe um grupo; o grupo escolhido fica destacado em cinza.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Raio</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Raio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Tamanho da área analisada em torno de cada ponto.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sombras&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Com o valor padrão 0 as áreas escuras ficam inalteradas; valores maiores as clareiam.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Realces</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Realces&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Com o valor padrão 0 as áreas claras ficam inalteradas; valores maiores as escurecem.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de pré-visualização (pixels)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Pré-visualização&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mostra o resultado no retângulo de pré-visualização; arraste o retângulo para onde quiser.</translation>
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
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navegador&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;A imagem inteira com a parte que a pré-visualização mostra. Arraste o quadro para mover a vista. Clique fora do quadro para centrar a vista aí. A lista de zoom, o controlo deslizante e os botões menos e mais alteram o zoom.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navegador&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;A imagem inteira com a parte que a pré-visualização mostra. Arraste o quadro para mover a vista. Clique fora do quadro para centrar a vista aí. A lista de zoom e o controlo deslizante alteram o zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagem</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduzir escala</translation>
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
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ferramenta Mão&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Move a imagem na vista. Clique duas vezes na ferramenta para ajustar a imagem à janela.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ferramenta Zoom&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Altera o zoom da vista. Clique duas vezes na ferramenta para mostrar a imagem a 100 %.</translation>
    </message>
</context>
</TS>
